#include "type_changer/type_changer_program.h"

#include "common/program_command_line.h"
#include "common/program_entry.h"
#include "common/unattended_run.h"
#include "type_changer/command_line_change.h"
#include "type_changer/frmTipoInst.h"

namespace {

void RunWindow() {
  frmTipoInst form;
  // The load is the window's first command: nothing the user does runs before it has ended.
  bool loaded = false;
  form.RunCommand([&] { loaded = form.Load(); });
  if (loaded) {
    form.Show();
    ui::RunUntilClosed(form);
  }
}

}  // namespace

int RunTypeChangerProgram(const std::vector<std::string>& arguments) {
  return RunWithCommandLine(kTypeChangerCommandLine, arguments, [](const ProgramArguments& arguments) {
    // Unattended the change is applied without the window: none is ever made.
    if (RunsUnattended())
      ApplyCommandLineChange(arguments);
    else
      RunWindow();
  });
}
