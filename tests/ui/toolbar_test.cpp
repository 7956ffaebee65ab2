// The toolbar's drop-down menu: the entry chosen reaches the parent as a command of its own,
// after the opening of the menu (itself a command of a form) is over.
#include "ui/toolbar.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "ui/pending_events.h"

namespace {

constexpr int kButton = 201, kFirstEntry = 301, kSecondEntry = 302;

std::vector<WPARAM> commands;

LRESULT CALLBACK ParentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    commands.push_back(wParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(ToolbarTest, TheEntryChosenInTheDropDownMenuComesAfterTheMenu) {
  WNDCLASSW parentClass = {};
  parentClass.lpfnWndProc = ParentProcedure;
  parentClass.lpszClassName = L"TslToolbarTestParent";
  RegisterClassW(&parentClass);
  HWND parent = CreateWindowW(L"TslToolbarTestParent", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                              nullptr, nullptr, nullptr);
  SetForegroundWindow(parent);
  {
    ui::Toolbar toolbar(parent, 100, 40, {{kButton, "Eliminar", ui::ButtonKind::DropDown, "Eliminar", "", {}}}, nullptr);
    toolbar.SetMenu("Eliminar", {{kFirstEntry, "Elim_EMA", "Uno"}, {kSecondEntry, "Quitar_EMA", "Dos"}});
    // The user opens the menu and chooses its second entry with the keyboard.
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(parent, WM_KEYDOWN, key, 0);
    NMTOOLBARW opened = {};
    opened.hdr = {toolbar.handle(), 100, static_cast<UINT>(TBN_DROPDOWN)};
    opened.iItem = kButton;
    LRESULT result = 0;
    commands.clear();
    ASSERT_TRUE(toolbar.HandleNotify(opened.hdr, result));
    EXPECT_TRUE(commands.empty()) << "nothing while the opening is handled";
    ui::ProcessPendingEvents();
    EXPECT_EQ(commands, std::vector<WPARAM>{kSecondEntry});
  }
  DestroyWindow(parent);
}

}  // namespace
