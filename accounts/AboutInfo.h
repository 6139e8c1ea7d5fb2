#pragma once

#include <string>
#include <string_view>

namespace keyloft {

// The facts the About box and the Help menu show about the program.
inline constexpr char kMakerName[] = "the Keyloft team";
inline constexpr char kFaultReportAddress[] = "bugs@keyloft.example.org";
// The icons are our own drawings; the line thanks the toolkit that draws them.
inline constexpr char kCreditedSiteLine[] = "https://www.qt.io,";
inline constexpr char kSecondThanksLine[] = "The Qt Project and the Debian community";
// Written without a scheme; it opens as a web address.
inline constexpr char kHomepage[] = "keyloft.example.org";
inline constexpr char kFreeLine[] = "This software is free of charge.";

// The compiler's date ("Mmm dd yyyy", as __DATE__ gives it) as MM/DD/YYYY.
std::string CompileDate(std::string_view compilerDate);

// The homepage as it opens: "https://" in front.
std::string HomepageAddress();

// The credited site's line without its trailing comma: the address it opens.
std::string CreditedSiteAddress();

}  // namespace keyloft
