// The internal chart store: its state from the signature file, the card's
// script, folder compares and the copy, compare and image methods over the
// simulator's block file, with the progress texts they show.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/platform_fixture.h"
#include "card/movinand.h"
#include "kernel/memory.h"
#include "platform/mvn_store.h"
#include "util/filename.h"

// Blocks of 1 MB or more that the process holds now and at most, counted by a replacement of the global
// allocation functions (the folder compare must not hold a pair of them per folder level).
namespace {
constexpr size_t kBig = 1u << 20;
std::atomic<void *> s_apvBig[256];
std::atomic<int> s_nBigLive{0}, s_nBigPeak{0};
void *allocate(size_t sz) {
  void *pv = std::malloc(sz == 0 ? 1 : sz);
  if (pv == nullptr) throw std::bad_alloc();
  if (sz >= kBig) {
    for (auto &slot : s_apvBig) {
      void *pvFree = nullptr;
      if (slot.compare_exchange_strong(pvFree, pv)) break;
    }
    const int n = ++s_nBigLive;
    for (int nPeak = s_nBigPeak; n > nPeak && !s_nBigPeak.compare_exchange_weak(nPeak, n);) {
    }
  }
  return pv;
}
void release(void *pv) {
  if (pv == nullptr) return;
  for (auto &slot : s_apvBig) {
    void *pvBig = pv;
    if (slot.compare_exchange_strong(pvBig, nullptr)) {
      --s_nBigLive;
      break;
    }
  }
  std::free(pv);
}
}  // namespace
void *operator new(size_t sz) { return allocate(sz); }
void *operator new[](size_t sz) { return allocate(sz); }
void operator delete(void *pv) noexcept { release(pv); }
void operator delete[](void *pv) noexcept { release(pv); }
void operator delete(void *pv, size_t) noexcept { release(pv); }
void operator delete[](void *pv, size_t) noexcept { release(pv); }

namespace {

namespace fs = std::filesystem;

class MovinandTest : public DeviceTest {
protected:
  void SetUp() override {
    DeviceTest::SetUp();
    char *pc = U_FILE_psCreateDeviceName("mvn", 0);
    m_sStore = pc;
    H_MEMORY_vFree(pc);
    m_sCard = m_sRoot + "/card/";
    fs::create_directories(m_sCard);
    // The data folder is named once per process; an earlier test's may be gone.
    fs::create_directories(m_sStore);
    setenv("CORVAN_MOVINAND_MB", "4", 1);
    U_MOVINAND_vResetForTest(TRUE);
  }
  void TearDown() override {
    unsetenv("CORVAN_MOVINAND_MB");
    U_MOVINAND_vResetForTest(FALSE);
    DeviceTest::TearDown();
  }
  static void put(const std::string &sPath, const std::string &sText) {
    fs::create_directories(fs::path(sPath).parent_path());
    std::ofstream(sPath, std::ios::binary) << sText;
  }
  static std::string read(const std::string &sPath) {
    std::ifstream in(sPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in),
            std::istreambuf_iterator<char>()};
  }
  // A pattern that differs from block to block.
  static std::string pattern(size_t sz) {
    std::string s(sz, '\0');
    for (size_t i = 0; i < sz; i++)
      s[i] = static_cast<char>((i * 7 + i / 512) & 0xFF);
    return s;
  }
  std::string m_sStore, m_sCard;
};

TEST_F(MovinandTest, StateComesFromTheSignatureAndIsReadOncePerRun) {
  const struct {
    const char *pcSignature; // nullptr: no file
    MOVINAND_STATE eState;
    const char *pcText;
  } cases[] = {
      {nullptr, MOVINAND_STATE_BLANK, "MoviNAND Blank"},
      {"MOVINAND_SIGNATURE_BICMAP v2.1", MOVINAND_STATE_BIC, "BIC Complete"},
      {"MOVINAND_SIGNATURE_KARTVO", MOVINAND_STATE_KARTIVO, "Kartivo Complete"},
      {"MOVINAND_SIGNATURE_ISOBRX", MOVINAND_STATE_ISOBRIX, "Isobrix Complete"},
      {"MOVINAND_SIGNATURE_BICMA", MOVINAND_STATE_INCOMPLETE,
       "MoviNAND Incomplete"},
      {"MOVINAND_SIGNATURE_OTHERS", MOVINAND_STATE_INCOMPLETE,
       "MoviNAND Incomplete"},
  };
  for (const auto &c : cases) {
    fs::remove(m_sStore + "movinand.sig");
    if (c.pcSignature != nullptr)
      put(m_sStore + "movinand.sig", c.pcSignature);
    U_MOVINAND_vResetForTest(TRUE);
    const MOVINAND_STATE eState = U_MOVINAND_eGetMovinandState(0);
    EXPECT_EQ(eState, c.eState) << (c.pcSignature ? c.pcSignature : "none");
    EXPECT_STREQ(U_MOVINAND_pcGetMovinandStateText(eState), c.pcText);
    fs::remove(m_sStore + "movinand.sig");
    EXPECT_EQ(U_MOVINAND_eGetMovinandState(0), c.eState) << "read again";
  }
  EXPECT_STREQ(U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE_ANY),
               "MoviNAND Blank");
}

TEST_F(MovinandTest, ScriptNeedsAllThreeKeysWithinItsFirstTenLines) {
  const struct {
    const char *pcCase;
    std::string sScript;
    bool bValid;
    MOVINAND_METHOD eMethod;
  } cases[] = {
      {"plain",
       "FILE=img.bin\nMETHOD=COPY\nSIGNATURE=MOVINAND_SIGNATURE_BICMAP 1\n",
       true, MOVINAND_METHOD_COPY},
      {"spaces, lower-case value, CR LF runs",
       "  FILE = maps/a b \r\n\r\n METHOD = compare \r\nSIGNATURE= S \r\n",
       true, MOVINAND_METHOD_COMPARE},
      {"first non-empty value wins",
       "FILE=\nFILE=x\nMETHOD=image\nMETHOD=copy\nSIGNATURE=s\n", true,
       MOVINAND_METHOD_IMAGE},
      {"lower-case key", "FILE=x\nmethod=COMPARE\nSIGNATURE=s\n", false,
       MOVINAND_METHOD_UNDEFINED},
      {"unknown method", "FILE=x\nMETHOD=MOVE\nSIGNATURE=s\n", false,
       MOVINAND_METHOD_UNDEFINED},
      {"key missing", "FILE=x\nMETHOD=COPY\n", false,
       MOVINAND_METHOD_UNDEFINED},
      {"key after ten lines",
       "FILE=x\nMETHOD=COPY\n" + std::string("#\n#\n#\n#\n#\n#\n#\n#\n") +
           "SIGNATURE=s\n",
       false, MOVINAND_METHOD_UNDEFINED},
      {"key beyond 512 bytes",
       "FILE=x\nMETHOD=COPY\n#" + std::string(600, ' ') + "\nSIGNATURE=s\n",
       false, MOVINAND_METHOD_UNDEFINED},
      {"empty file", "", false, MOVINAND_METHOD_UNDEFINED},
  };
  for (const auto &c : cases) {
    put(m_sCard + "movinand.inf", c.sScript);
    MOVINAND_INF_DATA inf{};
    EXPECT_EQ(U_MOVINAND_bParseMovinandInf((m_sCard + "movinand.inf").c_str(),
                                           &inf) != FALSE,
              c.bValid)
        << c.pcCase;
    if (c.bValid) {
      EXPECT_EQ(inf.eMethod, c.eMethod) << c.pcCase;
      H_MEMORY_vFree(inf.pFileName);
      H_MEMORY_vFree(inf.pSignature);
    }
  }
  MOVINAND_INF_DATA inf{};
  put(m_sCard + "movinand.inf",
      "  FILE = maps/a b \r\n METHOD = compare \r\nSIGNATURE= S 1 \r\n");
  ASSERT_TRUE(
      U_MOVINAND_bParseMovinandInf((m_sCard + "movinand.inf").c_str(), &inf));
  EXPECT_STREQ(inf.pFileName, "maps/a b");
  EXPECT_STREQ(inf.pSignature, "S 1");
  H_MEMORY_vFree(inf.pFileName);
  H_MEMORY_vFree(inf.pSignature);
  EXPECT_FALSE(
      U_MOVINAND_bParseMovinandInf((m_sCard + "none.inf").c_str(), &inf));
}

TEST_F(MovinandTest, ImageCopyMovesMegabyteChunksIntoTheBlocks) {
  const struct {
    size_t szBytes;
    const char *pcShown;
  } cases[] = {
      {2621440,
       "Copying SD Image to MoviNAND (0%)\nCopying SD Image to MoviNAND (40%)\n"
       "Copying SD Image to MoviNAND (80%)\nCopying SD Image to MoviNAND "
       "(100%)\n"},
      {2097152,
       "Copying SD Image to MoviNAND (0%)\nCopying SD Image to MoviNAND (50%)\n"
       "Copying SD Image to MoviNAND (100%)\n"},
  };
  for (const auto &c : cases) {
    U_MOVINAND_vResetForTest(TRUE);
    const std::string sImage = pattern(c.szBytes);
    put(m_sCard + "store.img", sImage);
    ASSERT_TRUE(U_MOVINAND_bRunMethod(
        MOVINAND_METHOD_COPY, (m_sCard + "store.img").c_str(), "SIG A"))
        << U_MOVINAND_pcOutcome();
    EXPECT_EQ(std::string(U_MOVINAND_pcShownForTest()), c.pcShown);
    EXPECT_EQ(std::string(U_MOVINAND_pcOutcome()),
              "Image " + m_sCard + "store.img was copied successfully");
    EXPECT_EQ(read(DD_MVN_pcPath()).substr(0, c.szBytes), sImage);
    EXPECT_EQ(read(m_sStore + "movinand.sig"), "SIG A");
    // The compare of the same image succeeds, of a changed one fails.
    EXPECT_TRUE(U_MOVINAND_bRunMethod(
        MOVINAND_METHOD_COMPARE, (m_sCard + "store.img").c_str(), "SIG A"));
  }
  std::string sChanged = pattern(2097152);
  sChanged[1500000] ^= 1;
  put(m_sCard + "store.img", sChanged);
  EXPECT_FALSE(U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE,
                                     (m_sCard + "store.img").c_str(), "SIG A"));
  EXPECT_EQ(std::string(U_MOVINAND_pcOutcome()),
            "File data mismatch on compare image " + m_sCard + "store.img");

  // An empty image shows 0 % and fails at its first read, for a copy and for a
  // compare.
  U_MOVINAND_vResetForTest(TRUE);
  put(m_sCard + "empty.img", "");
  EXPECT_FALSE(U_MOVINAND_bRunMethod(MOVINAND_METHOD_COPY,
                                     (m_sCard + "empty.img").c_str(), "SIG B"));
  EXPECT_EQ(std::string(U_MOVINAND_pcOutcome()),
            "Read failed on image copy from " + m_sCard + "empty.img");
  EXPECT_EQ(std::string(U_MOVINAND_pcShownForTest()).substr(0, 34),
            "Copying SD Image to MoviNAND (0%)\n");
  EXPECT_EQ(read(m_sStore + "movinand.sig"),
            "SIG A"); // a failed copy writes no signature
  EXPECT_FALSE(U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE,
                                     (m_sCard + "empty.img").c_str(), "SIG A"));
  EXPECT_EQ(std::string(U_MOVINAND_pcOutcome()),
            "MMC Read failed on compare image " + m_sCard + "empty.img");
  EXPECT_FALSE(U_MOVINAND_bRunMethod(
      MOVINAND_METHOD_COPY, (m_sCard + "missing.img").c_str(), "SIG B"));
  EXPECT_EQ(std::string(U_MOVINAND_pcOutcome()),
            "Couldn't find image/directory " + m_sCard +
                "missing.img for copy");
}

TEST_F(MovinandTest, ImagingEndsAtTheChunkHoldingTheSetsMarker) {
  put(m_sStore + "movinand.sig", "MOVINAND_SIGNATURE_BICMAP 7");
  std::string sBlocks = pattern(3 * 1048576);
  sBlocks.replace(2 * 1048576 + 48 * 1024, 25, "MOVINAND_SIGNATURE_BICMAP");
  std::vector<char> v(sBlocks.begin(), sBlocks.end());
  ASSERT_TRUE(DD_MVN_bWriteBlocks(
      0, static_cast<U32>(v.size() / MVN_BLOCK_BYTES), v.data()));
  ASSERT_TRUE(U_MOVINAND_bRunMethod(MOVINAND_METHOD_IMAGE,
                                    (m_sCard + "out.img").c_str(), "x"));
  const std::string sImage = read(m_sCard + "out.img");
  EXPECT_EQ(sImage.size(), 2162688u);
  EXPECT_EQ(sImage, sBlocks.substr(0, 2162688));
  EXPECT_EQ(std::string(U_MOVINAND_pcShownForTest()),
            "Copying MoviNAND to SD Image (0 MB)\nCopying MoviNAND to SD Image "
            "(1 MB)\n"
            "Copying MoviNAND to SD Image (2 MB)\nCopying MoviNAND to SD Image "
            "(3 MB)\n");

  // A set that may not be imaged, or a store without the marker (it ends at the
  // store's last block).
  put(m_sStore + "movinand.sig", "MOVINAND_SIGNATURE_OTHERS");
  U_MOVINAND_vResetForTest(TRUE);
  EXPECT_FALSE(U_MOVINAND_bRunMethod(MOVINAND_METHOD_IMAGE,
                                     (m_sCard + "out2.img").c_str(), "x"));
  EXPECT_STREQ(U_MOVINAND_pcOutcome(), "Nothing to image");
  put(m_sStore + "movinand.sig", "MOVINAND_SIGNATURE_KARTVO");
  U_MOVINAND_vResetForTest(TRUE);
  EXPECT_FALSE(U_MOVINAND_bRunMethod(MOVINAND_METHOD_IMAGE,
                                     (m_sCard + "out3.img").c_str(), "x"));
  EXPECT_EQ(fs::file_size(m_sCard + "out3.img"), 4u * 1048576);
}

TEST_F(MovinandTest, FolderCompareLooksAtTheCardsEntriesOnly) {
  put(m_sCard + "set/a.dat", pattern(3000));
  put(m_sCard + "set/empty.dat", "");
  put(m_sCard + "set/sub/b.dat", "bee");
  put(m_sStore + "a.dat", pattern(3000));
  put(m_sStore + "empty.dat", "");
  put(m_sStore + "sub/b.dat", "bee");
  put(m_sStore + "only-in-store.dat", "z");
  put(m_sStore + "movinand.sig", "SIG");
  const std::string sSet = m_sCard + "set";
  EXPECT_TRUE(
      U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE, sSet.c_str(), "SIG"));
  EXPECT_EQ(std::string(U_MOVINAND_pcOutcome()),
            "Directory " + sSet + " was compared successfully");
  EXPECT_FALSE(
      U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE, sSet.c_str(), "SIG 2"));
  EXPECT_STREQ(U_MOVINAND_pcOutcome(), "Signature mismatch");

  put(m_sCard + "set/new.dat", "n");
  EXPECT_FALSE(
      U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE, sSet.c_str(), "SIG"));
  EXPECT_STREQ(U_MOVINAND_pcOutcome(), "Open file failed on compare new.dat");
  fs::remove(m_sCard + "set/new.dat");
  put(m_sCard + "set/deep/c.dat", "c");
  EXPECT_FALSE(
      U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE, sSet.c_str(), "SIG"));
  std::string sStore = m_sStore;
  // (cut at 99 characters, as every outcome text)
  EXPECT_EQ(std::string(U_MOVINAND_pcOutcome()),
            ("Couldn't find directories " + sSet + "/deep/ " + sStore + "deep/")
                .substr(0, 99));

  // A folder copy puts the card's files in, replacing and keeping, then writes
  // the signature.
  put(m_sStore + "a.dat", "old");
  EXPECT_TRUE(
      U_MOVINAND_bRunMethod(MOVINAND_METHOD_COPY, sSet.c_str(), "SIG 3"));
  EXPECT_EQ(read(m_sStore + "a.dat"), pattern(3000));
  EXPECT_EQ(read(m_sStore + "deep/c.dat"), "c");
  EXPECT_EQ(read(m_sStore + "only-in-store.dat"), "z");
  EXPECT_EQ(read(m_sStore + "movinand.sig"), "SIG 3");
  EXPECT_TRUE(
      U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE, sSet.c_str(), "SIG 3"));
}

// A tree 20 folders deep, a file of more than a chunk at every level: the walk uses one lent pair of buffers
// throughout, and asks the allocator for nothing per level.
TEST_F(MovinandTest, ADeepFolderCompareUsesOnePairOfBuffersForTheWholeWalk) {
  std::string sCardDir = m_sCard + "deep", sStoreDir = m_sStore;
  for (int n = 0; n < 20; ++n) {
    const std::string sName = "level" + std::to_string(n) + ".dat";
    const std::string sData = pattern(kBig + 1000 + static_cast<size_t>(n));
    put(sCardDir + "/" + sName, sData);
    put(sStoreDir + sName, sData);
    sCardDir += "/d" + std::to_string(n);
    sStoreDir += "d" + std::to_string(n) + "/";
  }
  put(m_sStore + "movinand.sig", "SIG");
  const std::string sSet = m_sCard + "deep";
  s_nBigPeak = s_nBigLive.load();
  const U64 u64Requests = H_MEMORY_u64AllocationCount();
  EXPECT_TRUE(U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE, sSet.c_str(), "SIG")) << U_MOVINAND_pcOutcome();
  EXPECT_LE(s_nBigPeak.load() - s_nBigLive.load(), 2);
  EXPECT_LT(H_MEMORY_u64AllocationCount() - u64Requests, 20u);
  // The deepest file differs: found through the same pair.
  put(sStoreDir.substr(0, sStoreDir.rfind("d19/")) + "level19.dat", pattern(kBig + 1019).replace(kBig + 5, 1, "!"));
  EXPECT_FALSE(U_MOVINAND_bRunMethod(MOVINAND_METHOD_COMPARE, sSet.c_str(), "SIG"));
  EXPECT_STREQ(U_MOVINAND_pcOutcome(), "File data mismatch on compare level19.dat");
}

} // namespace
