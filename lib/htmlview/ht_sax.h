// The reader's parser: libxml2's HTML push parser fed from the page file in 512-byte blocks, its SAX events turned
// into the reader's calls (ht_reader.h). Plain-text pages arrive as text; other files give no elements.
#pragma once

struct HT_CONTEXT;

// How libxml2 is set up: a fixed 8-bit input encoding (ISO 8859-1) so page bytes stay one to one, whatever the page
// declares; no network, no DTD, no implied html/body; messages off, broken markup read as far as it goes.
int ht_saxEncoding(); // an xmlCharEncoding
int ht_saxOptions();  // htmlParserOption bits

void ht_saxInit();
void ht_saxShutdown();
// Reads the local file into the context; false when it could not be opened.
// readFailed: set when a read of the open file failed.
bool ht_saxReadFile(const char *localFile, HT_CONTEXT *context, bool *readFailed);
// Parses a page held in memory (tests and the benchmark feed it the same way, in 512-byte blocks).
void ht_saxReadMemory(const char *bytes, int length, HT_CONTEXT *context);

// Element and attribute numbers of lower-case names (-1: not known to the reader).
int ht_elementNumber(const char *name);
int ht_attributeNumber(int element, const char *name);
