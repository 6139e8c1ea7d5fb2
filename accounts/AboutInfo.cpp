/*
 * Turns the compiler's build date and the About box's fixed constants into the texts the About box
 * and Help menu use; the three functions share no state.
 */
#include "accounts/AboutInfo.h"

#include <array>
#include <cstdio>

#include "platform/Error.h"

namespace keyloft {

std::string CompileDate(std::string_view compilerDate) {
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  while (month < 12 && compilerDate.substr(0, 3) != kMonths[static_cast<std::size_t>(month)]) ++month;
  unsigned day = 0;
  unsigned year = 0;
  // The length 11 covers "Mmm dd yyyy"; __DATE__ pads a one-digit day with a space, which keeps
  // the length and which %u skips.
  if (month == 12 || compilerDate.size() != 11 ||
      std::sscanf(std::string(compilerDate.substr(3)).c_str(), "%u %u", &day, &year) != 2)
    throw Error(kErrInvalidArgument,
                "\"" + std::string(compilerDate) + "\" is not a date of the form \"Mmm dd yyyy\".");
  char text[32];
  // kMonths counts from 0, so the third month (index 2) prints as "03".
  std::snprintf(text, sizeof text, "%02d/%02u/%04u", month + 1, day, year);
  return text;
}

std::string HomepageAddress() { return std::string("https://") + kHomepage; }

std::string CreditedSiteAddress() {
  std::string_view line = kCreditedSiteLine;
  // Only one trailing comma is removed.
  if (line.ends_with(',')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace keyloft
