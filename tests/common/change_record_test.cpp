/*
 * Exercises the change record from the writing side and reads the result back, with
 * ReadChangeRecord or as raw text. The recording calls take no handle: they work on one record per
 * process, so a test starts it first, and the fixture ends it after the test. The first tests
 * cover what a line holds and which files are accepted. The later ones put other holders on the
 * file, from a passive reader to three child processes appending at once, and check whether
 * writers wait, fail or keep their lines whole.
 */
#include <windows.h>

#include <gmock/gmock.h>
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
  // Runs after a failed ASSERT too, and before folder_ is destroyed, so no record stays started
  // into the next test. Some tests have already ended theirs, so ending twice has to be harmless.
  void TearDown() override { EndChangeRecord(); }
  std::string Path() const { return folder_.path() + "bitácora de cambios.txt"; }
  TempFolder folder_;
};

TEST_F(ChangeRecord, EachLineHoldsWhoChangedWhatFromWhatToWhat) {
  StartChangeRecord(Path(), "Tsl110_TI");
  RecordChange("Tessa110.ina [Instalacion] Tipo", "MONO", "SERVIDOR");
  // The message carries the record's own separators, since CR LF ends a line and a tab parts two
  // fields. The pair becomes a single " / " and the tab a blank.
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
  // The answer to a message sits in the field that holds the new value of a change.
  EXPECT_EQ(record.lines[1].after, "Sí");
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
}

TEST_F(ChangeRecord, AppendsToWhatEarlierRunsWroteWithOneMark) {
  // Ending the record in each round makes the second start meet a file that already has a line.
  // Empty values leave "run 0:  -> ", where one blank follows the colon and the other belongs to
  // the arrow.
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
  // Without a started record the call is ignored and not counted as a failure, so callers need not
  // ask first.
  RecordChange("a", "b", "c");
  EXPECT_FALSE(PathExists(Path()));
  EXPECT_FALSE(ChangeRecordFailed());
}

TEST_F(ChangeRecord, OnlyAFileFitToBeARecordIsStarted) {
  WriteWholeFile(folder_.path() + "notas.txt", "notas");
  WriteWholeFile(folder_.path() + "vacío.txt", "");
  // These three bytes are the UTF-8 byte order mark alone: a record with no lines yet, which may
  // be continued like an empty file.
  WriteWholeFile(folder_.path() + "anterior.txt", "\xEF\xBB\xBF");
  struct Case {
    std::string path;
    std::string reason;  // a part of the refusal; empty when the record starts
  } cases[] = {
      {Path(), ""},
      {folder_.path() + "vacío.txt", ""},
      {folder_.path() + "anterior.txt", ""},
      {folder_.path() + "no existe\\bitácora.txt", "La carpeta de la bitácora no existe"},
      {folder_.path(), "es una carpeta"},
      {folder_.path() + "notas.txt", "no es una bitácora"},
      {"", "Falta el nombre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string reason = StartChangeRecord(c.path, "Tsl110_Verif");
    if (c.reason.empty()) {
      EXPECT_EQ(reason, "");
      EXPECT_TRUE(ChangeRecordStarted());
    } else {
      EXPECT_THAT(reason, ::testing::HasSubstr(c.reason));
      EXPECT_FALSE(ChangeRecordStarted());
    }
    // Without this, ChangeRecordStarted would still answer for the previous case when the next one
    // is refused.
    EndChangeRecord();
  }
  EXPECT_EQ(ReadWholeFile(folder_.path() + "notas.txt"), "notas");
}

TEST_F(ChangeRecord, AReaderMayKeepTheFileOpen) {
  ASSERT_EQ(StartChangeRecord(Path(), "Tsl110_USD"), "");
  // The sharing has to fit both ways: this handle lets others write, and the writer must let
  // others read or its own open would fail.
  const LockedFile reader(Path(), FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ);
  ASSERT_TRUE(reader.held());
  const ULONGLONG began = GetTickCount64();
  RecordChange("uno", "", "");
  RecordChange("dos", "", "");
  // Far below the 20 seconds a blocked writer waits, so passing shows that the reader caused no
  // such wait.
  EXPECT_LT(GetTickCount64() - began, 5000u);
  EXPECT_FALSE(ChangeRecordFailed());
  EXPECT_EQ(ReadChangeRecord(Path()).Changes(), (std::vector<std::string>{"uno:  -> ", "dos:  -> "}));
}

// A holder that lets nobody write is waited for once; later lines do not wait, and the failure
// says why.
TEST_F(ChangeRecord, AHolderThatLetsNobodyWriteIsWaitedForOnce) {
  ASSERT_EQ(StartChangeRecord(Path(), "Tsl110_Verif"), "");
  const LockedFile holder(Path(), FILE_SHARE_READ);
  ASSERT_TRUE(holder.held());
  const ULONGLONG began = GetTickCount64();
  for (int line = 0; line < 3; ++line) RecordChange("línea", "", "");
  RecordOutcome(0, "terminado");
  const ULONGLONG took = GetTickCount64() - began;
  // Four calls meet the holder. One wait of about 20 seconds fits between the bounds; a second one
  // would already bring the total to about 40.
  EXPECT_GE(took, 19000u);
  EXPECT_LT(took, 35000u);
  EXPECT_TRUE(ChangeRecordFailed());
  EXPECT_THAT(ChangeRecordFailure(), ::testing::HasSubstr("más de 20 segundos"));
}

TEST_F(ChangeRecord, ALineStartsOnALineOfItsOwnAfterOneCutShort) {
  // The file ends in the middle of a line, as if its writer had stopped there. The literal is
  // split because a hex escape takes in all hex digits that follow, so "\xBF2026" would be read as
  // one number.
  WriteWholeFile(Path(), "\xEF\xBB\xBF" "2026-12-18 10:00:00\tOTRA\tadmin\tTsl110_TI\tcam");
  ASSERT_EQ(StartChangeRecord(Path(), "Tsl110_USD"), "");
  RecordChange("uno", "", "");
  const std::string text = ReadWholeFile(Path());
  // The cut line, ended now, then the new line whole.
  const size_t cut = text.find("\tcam\r\n");
  ASSERT_NE(cut, std::string::npos) << text;
  // Six characters are skipped: the tab, "cam", CR and LF.
  const std::string next = text.substr(cut + 6);
  EXPECT_THAT(next, ::testing::HasSubstr("\tTsl110_USD\tcambio\tuno\t\t\r\n"));
  // The first line end is also the end of the text, so exactly one line was added.
  EXPECT_EQ(next.find("\r\n"), next.size() - 2);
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
      // The thread now owns the handle, which was taken before the thread began, so the next
      // RecordChange finds the file held. 700 ms is well within the time a writer waits.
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
    // Processes rather than threads, because the threads of one process would share a single
    // record. The three words are the file, the program name and the number of lines.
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
    // Lines of different writers may interleave, but each writer's numbers must run 0, 1, 2 up to
    // 149. A lost, doubled or swapped line breaks the count.
    int next = 0;
    for (const RecordLine& line : record.lines) {
      if (line.program != "writer" + std::to_string(i)) continue;
      EXPECT_EQ(line.what, "línea " + std::to_string(next++));
    }
    EXPECT_EQ(next, kLines);
  }
}

}  // namespace
