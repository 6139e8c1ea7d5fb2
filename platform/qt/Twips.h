#pragma once

namespace keyloft {

// Window positions are given in twips, 15 to a pixel at 96 dots per inch.
constexpr int Px(int twips) { return twips / 15; }

}  // namespace keyloft
