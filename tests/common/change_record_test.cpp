#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "base/text.h"
#include "common/change_record.h"
#include "tests/support/change_record_file.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

class ChangeRecord : public ::testing::Test {
 protected:
  void TearDown() override { EndChangeRecord(); }
  std::string Path() const { return folder_.path() + "bitácora de cambios.txt"; }
  TempFolder folder_;
};

TEST_F(ChangeRecord, EachLineHoldsWhoChangedWhatFromWhatToWhat) {
  StartChangeRecord(Path(), "Tsl110_TI");
  RecordChange("Tessa110.ina [Instalacion] Tipo", "MONO", "SERVIDOR");
  RecordMessage("¿ Deseas continuar ?\r\nsegunda\tlínea", "Sí");
  RecordOutcome(0, "terminado");
  EXPECT_FALSE(ChangeRecordFailed());

  const ChangeRecordFile record = ReadChangeRecord(Path());
  ASSERT_EQ(record.problem, "");
  ASSERT_EQ(record.lines.size(), 3u);
  const RecordLine& change = record.lines[0];
  EXPECT_EQ(change.time.size(), 19u) << change.time;  // 2026-12-17T06:30:00 or with a blank
  EXPECT_FALSE(change.machine.empty());
  EXPECT_FALSE(change.user.empty());
  EXPECT_EQ(change.program, "Tsl110_TI");
  EXPECT_EQ(change.kind, "cambio");
  EXPECT_EQ(record.Changes(), std::vector<std::string>{"Tessa110.ina [Instalacion] Tipo: MONO -> SERVIDOR"});
  // A line break or tab of a message stays on its line.
  EXPECT_EQ(record.Messages(), std::vector<std::string>{"¿ Deseas continuar ? / segunda línea"});
  EXPECT_EQ(record.lines[1].after, "Sí");
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
}

TEST_F(ChangeRecord, AppendsToWhatEarlierRunsWroteWithOneMark) {
  for (int run = 0; run < 2; ++run) {
    StartChangeRecord(Path(), "Tsl110_USD");
    RecordChange("run " + std::to_string(run), "", "");
    EndChangeRecord();
  }
  const ChangeRecordFile record = ReadChangeRecord(Path());
  ASSERT_EQ(record.problem, "");
  EXPECT_EQ(record.Changes(), (std::vector<std::string>{"run 0:  -> ", "run 1:  -> "}));
}

TEST_F(ChangeRecord, NothingIsWrittenWhileNoneIsStarted) {
  RecordChange("a", "b", "c");
  EXPECT_FALSE(PathExists(Path()));
  EXPECT_FALSE(ChangeRecordFailed());
}

TEST_F(ChangeRecord, ALineThatCannotBeWrittenIsToldAndDoesNotStopTheRun) {
  StartChangeRecord(folder_.path() + "no existe\\bitácora.txt", "Tsl110_Verif");
  RecordChange("a", "b", "c");
  EXPECT_TRUE(ChangeRecordFailed());
  RecordOutcome(3, "falló un paso");  // does not throw
}

TEST_F(ChangeRecord, AWriterWaitsWhileAnotherHoldsTheFile) {
  StartChangeRecord(Path(), "Tsl110_USD");
  RecordChange("first", "", "");
  std::thread release;
  {
    auto held = std::make_unique<LockedFile>(Path());
    ASSERT_TRUE(held->held());
    // Let go a moment later, as another machine's writer does after its line.
    release = std::thread([held = std::move(held)]() mutable {
      Sleep(700);
      held.reset();
    });
  }
  RecordChange("second", "", "");
  release.join();
  EXPECT_FALSE(ChangeRecordFailed());
  EXPECT_EQ(ReadChangeRecord(Path()).Changes(), (std::vector<std::string>{"first:  -> ", "second:  -> "}));
}

TEST_F(ChangeRecord, SeveralWritersAtOnceLeaveEveryLineWhole) {
  constexpr int kWriters = 3;
  constexpr int kLines = 150;
  std::vector<std::unique_ptr<ChildProcess>> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.push_back(std::make_unique<ChildProcess>(std::vector<std::wstring>{
        Widen(ProgramsFolder() + "change_record_writer.exe"), Widen(Path()), L"writer" + std::to_wstring(i),
        std::to_wstring(kLines)}));
    ASSERT_TRUE(writers.back()->started()) << writers.back()->startFailure();
  }
  for (auto& writer : writers) EXPECT_EQ(writer->WaitForExit(120000), 0u);

  const ChangeRecordFile record = ReadChangeRecord(Path());
  ASSERT_EQ(record.problem, "");
  ASSERT_EQ(record.lines.size(), static_cast<size_t>(kWriters * kLines));
  // Each writer's lines all there, in its own order.
  for (int i = 0; i < kWriters; ++i) {
    int next = 0;
    for (const RecordLine& line : record.lines) {
      if (line.program != "writer" + std::to_string(i)) continue;
      EXPECT_EQ(line.what, "línea " + std::to_string(next++));
    }
    EXPECT_EQ(next, kLines);
  }
}

}  // namespace
