// Page files read at their own offsets, the suffix rule, and the path and URL conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "htmlview/ht_url.h"
#include "htmlview/htk_path.h"
#include "htmlview/pb_file.h"
#include "htmlview_test_util.h"

namespace {

TEST(PageFile, ThousandBytesComeIn512And488ThenNothingWithEndSet)
{
  const std::string path = htWriteFile("k.bin", std::string(1000, 'x'));
  HT_FILE f{};
  ASSERT_EQ(pb_fileopen(path.c_str(), &f), 0);
  unsigned char block[512];
  EXPECT_EQ(fillBuffer(block, 512, &f), 512);
  EXPECT_EQ(f.end, 0u);
  EXPECT_EQ(fillBuffer(block, 512, &f), 488);
  EXPECT_EQ(fillBuffer(block, 512, &f), 0);
  EXPECT_EQ(f.end, 1u);
  EXPECT_EQ(pb_fileclose(&f), 0);
}

TEST(PageFile, PositionAndNumbersFollowTheOffset)
{
  const std::string path = htWriteFile("n.bin", std::string("\x01\x02\x03\x04\x00\x00\x07", 7));
  HT_FILE f{};
  ASSERT_EQ(pb_fileopen(path.c_str(), &f), 0);
  EXPECT_EQ(f.start, 1u);
  EXPECT_EQ(f.offset, 0ul);
  EXPECT_EQ(pb_readbyte(&f), 0x01);
  EXPECT_EQ(f.start, 0u);
  EXPECT_EQ(f.offset, 1ul);
  f.offset = 0; // every read seeks to the offset first
  EXPECT_EQ(pb_readlong(&f), 0x04030201ul);
  EXPECT_EQ(pb_readword(&f), 0); // 00 00
  EXPECT_EQ(pb_readbyte(&f), 0x07);
  EXPECT_EQ(pb_readbyte(&f), 0); // past the end
  EXPECT_EQ(f.end, 1u);
  EXPECT_EQ(pb_fileclose(&f), 0);
  EXPECT_EQ(pb_fileclose(&f), -1); // nothing open any more
}

TEST(PageFile, MissingFileClearsTheRecord)
{
  HT_FILE f{reinterpret_cast<FILE *>(1), 1, 1, 9, 1};
  EXPECT_EQ(pb_fileopen((htScratch() + "/none.pbp").c_str(), &f), -1);
  EXPECT_EQ(f.fileid, nullptr);
  EXPECT_EQ(f.start + f.end + f.offset + f.error, 0ul);
}

TEST(PageFile, SuffixDecidesHowThePageIsRead)
{
  const struct {
    const char *name;
    HT_MEDIA media;
  } cases[] = {
      {"/a/b.pbp", HT_MEDIA_HTML}, {"/a/b.htm", HT_MEDIA_HTML}, {"/a/b.html", HT_MEDIA_HTML},
      {"/a/b.txt", HT_MEDIA_TEXT}, {"/a/b.jpg", HT_MEDIA_OTHER}, {"/a.pbp/b", HT_MEDIA_OTHER},
      {"/a/b", HT_MEDIA_OTHER},
  };
  for (const auto &c : cases) EXPECT_EQ(ht_mediaOfFile(c.name), c.media) << c.name;
}

TEST(PagePath, Conversions)
{
  using Fn = HTK_RESULT (*)(const char *, char *);
  const struct {
    Fn fn;
    const char *in;
    const char *out;
  } cases[] = {
      {htk_addProtocol, "/mnt/mmc0/a.pbp", "FILE:////mnt/mmc0/a.pbp"},
      {htk_addProtocol, "File:/x/a.pbp", "File:/x/a.pbp"},
      {htk_convertToLibWWW, "\\mnt\\mmc0\\a.pbp", "FILE:////mnt/mmc0/a.pbp"},
      {htk_removeProtocol, "file:///mnt/mmc0/a.pbp", "mnt/mmc0/a.pbp"},
      {htk_removeProtocol, "abc", ""},
      {htk_convertToWindows, "FILE:///mnt/mmc0/a.pbp", "mnt\\mmc0\\a.pbp"},
      {htk_getFileName, "/mnt/mmc0/pb\\7.pbp", "7.pbp"},
      {htk_getFileName, "\\a/b.pbp", "b.pbp"},
  };
  for (const auto &c : cases) {
    char out[512] = "junk";
    EXPECT_EQ(c.fn(c.in, out), HTK_SUCCESS) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
  char out[512];
  EXPECT_EQ(htk_getFileName("a.pbp", out), HTK_ERR_RANGE);
  EXPECT_EQ(htk_addProtocol(nullptr, out), HTK_ERR_NULL);
  EXPECT_EQ(htk_removeProtocol("x", nullptr), HTK_ERR_NULL);
}

TEST(PageUrl, ExpandResolveAndLocalFiles)
{
  char out[256];
  const struct {
    const char *url;
    const char *base;
    const char *want; // nullptr: refused
  } resolve[] = {
      {"file:///mnt/a/./b/../c.pbp", nullptr, "file:///mnt/a/c.pbp"},
      {"2.pbp", "file:///mnt/mmc0/pb/1.pbp", "file:///mnt/mmc0/pb/2.pbp"},
      {"../index.pbp", "file:///mnt/mmc0/pb/x/1.pbp", "file:///mnt/mmc0/pb/index.pbp"},
      {"/mnt/b.pbp", "FILE:///mnt/a.pbp", "FILE:///mnt/b.pbp"},
      {"../../../../a.pbp", "file:///mnt/x.pbp", "file:///a.pbp"},
      {"a.pbp", nullptr, nullptr},
      {"a.pbp", "relative/base.pbp", nullptr},
  };
  for (const auto &c : resolve) {
    const bool ok = c.base == nullptr ? ht_urlExpand(c.url, out, sizeof out) : ht_urlResolve(c.url, c.base, out, sizeof out);
    EXPECT_EQ(ok, c.want != nullptr) << c.url;
    if (ok && c.want != nullptr) {
      EXPECT_STREQ(out, c.want) << c.url;
    }
  }
  const struct {
    const char *url;
    const char *local;
  } local[] = {
      {"file:///mnt/mmc0/a.pbp", "/mnt/mmc0/a.pbp"}, {"FiLe:/mnt/a.pbp", "/mnt/a.pbp"},
      {"FILE:////mnt/a.pbp", "//mnt/a.pbp"},        {"file://host/mnt/a.pbp", nullptr},
      {"http:///mnt/a.pbp", nullptr},
  };
  for (const auto &c : local) {
    const bool ok = ht_urlToLocal(c.url, out, sizeof out);
    EXPECT_EQ(ok, c.local != nullptr) << c.url;
    if (ok && c.local != nullptr) {
      EXPECT_STREQ(out, c.local) << c.url;
    }
  }
  ASSERT_TRUE(ht_localToUrl("/mnt/a.pbp", out, sizeof out));
  EXPECT_STREQ(out, "file:///mnt/a.pbp");
  EXPECT_FALSE(ht_localToUrl("mnt/a.pbp", out, sizeof out));
  EXPECT_FALSE(ht_urlExpand("file:///a/very/long/name.pbp", out, 10)); // does not fit
}

} // namespace
