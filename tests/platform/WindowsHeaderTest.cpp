/*
 * Compares the MessageBox type named after <windows.h> in another source file with the one named
 * here; a renaming macro makes them differ.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "platform/MessageBox.h"

namespace keyloft::test {

const std::type_info& MessageBoxAfterWindowsHeader();

namespace {

TEST(WindowsHeader, LeavesTheMessageBoxClassAsItIs) {
  // On failure, the printed type name shows what MessageBox became after <windows.h>.
  EXPECT_EQ(MessageBoxAfterWindowsHeader(), typeid(MessageBox)) << MessageBoxAfterWindowsHeader().name();
}

}  // namespace
}  // namespace keyloft::test
