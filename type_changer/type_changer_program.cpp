#include "type_changer/type_changer_program.h"

#include "common/program_entry.h"
#include "type_changer/frmTipoInst.h"

int RunTypeChangerProgram() {
  return RunProgram([] {
    frmTipoInst form;
    // The load is the window's first command: nothing the user does runs before it has ended.
    bool loaded = false;
    form.RunCommand([&] { loaded = form.Load(); });
    if (loaded) {
      form.Show();
      ui::RunUntilClosed(form);
    }
  });
}
