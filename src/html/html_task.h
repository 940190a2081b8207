// The HTML task (task 40, mailbox 41): loads pilot-book pages from the cards, lays them out, draws them into the
// pilot-book view and, while that window is active, takes the cursor, zoom and GOTO keys.
#pragma once
#include "html/html_view.h"
#include "kernel/mbox.h"

// CMD_ID_HTML_LOAD_URL to mailbox 41. The strings are the message's own blocks (H_MEMORY_pvMalloc).
typedef struct {
  GENERIC_MESSAGE header;
  S32 s32BrowserId;
  char *pURL;            // NULL: reload the page shown
  char *pSearchComment;  // a comment text to open the page at, or NULL
  HTML_DEVICE eDevice;
  BOOLEAN bRelative;     // pURL is relative to the page shown
} MSG_HTML_LOAD_URL;

void T_HTML_vMain(void);
// A new 512-byte block (H_MEMORY_vFree): access "://" host, the card slot's folder and the path; NULL, logged,
// when the URL would not fit.
char *T_HTML_psMakeURL(const char *psAccess, const char *psHost, HTML_DEVICE eDevice, const char *psPath);
// Posts a load of copies of the URL (lower case, a ".htm…" suffix made ".pbp") and of the comment.
void T_HTML_vLoadURL(U32 u32BrowserId, const char *pURL, HTML_DEVICE eDevice, const char *pSearchComment,
                     BOOLEAN bRelative);
void T_HTML_vRefreshPage(U32 u32BrowserId);
void T_HTML_vRefreshAllBrowsers(void);
// Loads and lays out a page into the browser; FALSE leaves the page shown as it is.
BOOLEAN T_HTML_bLoadPage(U32 u32BrowserId, const char *pUrlPath, HTML_DEVICE eDevice, const char *pSearchComment,
                         BOOLEAN bRelative);

// The parts of the task's loop, on the calling thread (the task entry and the tests use them).
void T_HTML_vSetUp(void);
// Handles and releases one message of mailbox 41.
void T_HTML_vHandleMessage(void *pvMsg);
// The page number of a URL: the decimal number between its last "/" and last "."; 0 when there is none.
S32 T_HTML_s32PageNumber(const char *pcURL);
