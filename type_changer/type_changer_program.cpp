#include "type_changer/type_changer_program.h"

#include "common/program_entry.h"
#include "type_changer/frmTipoInst.h"

int RunTypeChangerProgram() {
  return RunProgram([] {
    frmTipoInst form;
    if (form.Load()) {
      form.Show();
      ui::RunUntilClosed(form);
    }
  });
}
