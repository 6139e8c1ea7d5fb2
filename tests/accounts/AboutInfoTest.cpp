/*
 * Checks that CompileDate turns a compiler date such as "Jan  1 2026" into zero-padded MM/DD/YYYY,
 * throwing Error for other shapes, and checks the exact credited site address.
 */
#include <gtest/gtest.h>

#include "accounts/AboutInfo.h"
#include "platform/Error.h"

namespace keyloft {
namespace {

TEST(CompileDate, WritesTheCompilersDateAsMonthDayYear) {
  EXPECT_EQ(CompileDate("Aug 14 2005"), "08/14/2005");
  EXPECT_EQ(CompileDate("Jan  1 2026"), "01/01/2026");
  EXPECT_EQ(CompileDate("Dec 31 1999"), "12/31/1999");
  EXPECT_THROW(CompileDate("14.08.2005"), Error);
}

TEST(AboutInfo, TheCreditedSiteOpensWithoutTheCommaItsLineShows) {
  EXPECT_EQ(CreditedSiteAddress(), "https://www.qt.io");
}

}  // namespace
}  // namespace keyloft
