// The line protocol's receiver and its own commands: framing, the data field's limit, the settings commands.
#include <string>

#include "protocol_fixture.h"
#include "settings/database.h"

namespace {

TEST_F(FactoryProtocol, FramingAnswersOnlyCompleteKnownCommands) {
  H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), 12, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  const struct {
    const char *pcIn;
    const char *pcOut;
  } cases[] = {
      {"#rSMDL\r", "12\n\r"},
      {"#rSMDL\n", "12\n\r"},
      {"noise#g\r", "GPS Reset\n\r"},
      {"#S\r", ""},                       // no test running: nothing
      {"#z\r#g\r", "GPS Reset\n\r"},      // unknown letter dropped, the next command answered
      {"#G\r#g\r", "GPS Reset\n\r"},      // letters are case-sensitive
      {"#vX\r#g\r", "GPS Reset\n\r"},     // "v" needs CR or LF at once; the CR that follows is dropped
      {"#g\r#rSMDL\r", "GPS Reset\n\r12\n\r"},
      {"#ihello\r", "hello"},
      {"#fefuse\r", "efuse"},
      {"#d\r", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pcIn);
    EXPECT_EQ(command(c.pcIn), c.pcOut);
  }
}

TEST_F(FactoryProtocol, ReceiveStateLastsBetweenBursts) {
  receive("#r");
  receive("SM");
  EXPECT_EQ(sent(), "");
  H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), 7, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(command("DL\r"), "7\n\r");
  // Through the receive queue, whose entries are 16 bits wide, in two wakes.
  for (const char *pcBurst : {"#rS", "MDL\r#g\r"}) {
    for (const char *pc = pcBurst; *pc != '\0'; ++pc) {
      const U16 u16Entry = static_cast<U8>(*pc);
      L_QUEUE_Put(Q_RECEIVE_UART0, &u16Entry);
    }
    asTask([] { T_INLINETEST_bHandleRX(); });
  }
  EXPECT_EQ(sent(), "7\n\rGPS Reset\n\r");
}

TEST_F(FactoryProtocol, DataFieldStopsAt511Characters) {
  const std::string s600(600, 'a');
  // The 512th character dispatches and is lost; the rest up to the next "#" is dropped.
  EXPECT_EQ(command("#d" + s600 + "\r#g\r"), s600.substr(0, 511) + "GPS Reset\n\r");
  EXPECT_EQ(std::string(state().acStartingTest), s600.substr(0, 199));
}

TEST_F(FactoryProtocol, SettingsCommands) {
  H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(command("#rQQQQ\r"), "#NAK\n\r");  // never created
  EXPECT_EQ(command("#wSMDL,42\r"), "#ACK\n\r");
  EXPECT_TRUE(taken(SEMA_NVRAM_UPDATE));
  EXPECT_EQ(command("#rSMDL\r"), "42\n\r");
  EXPECT_EQ(command("#wSMDL,-3\r#rSMDL\r"), "#ACK\n\r-3\n\r");
  taken(SEMA_NVRAM_UPDATE);
  // A stronger owner keeps its value, and nothing is saved.
  H_DATABASE_bUpdateEverythingU32(FCID("SHLD"), 9, P_HIGHEST, D_UNKNOWN, nullptr, DB_NO_TIMEOUT);
  EXPECT_EQ(command("#wSHLD,1\r"), "#NAK\n\r");
  EXPECT_FALSE(taken(SEMA_NVRAM_UPDATE));
  EXPECT_EQ(command("#rSHLD\r"), "9\n\r");
  // Fields too short for a key (and a value) touch nothing, whatever the buffer held before.
  EXPECT_EQ(command("#d12345678\r"), "12345678");
  EXPECT_EQ(command("#wSMD\r"), "#NAK\n\r");
  EXPECT_EQ(command("#rSM\r"), "#NAK\n\r");
  EXPECT_EQ(command("#rSMDL\r"), "-3\n\r");
  EXPECT_FALSE(taken(SEMA_NVRAM_UPDATE));
  // Key and separator alone: the value is the empty text's 0.
  EXPECT_EQ(command("#wSMDL,\r#rSMDL\r"), "#ACK\n\r0\n\r");
}

}  // namespace
