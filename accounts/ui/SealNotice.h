#pragma once

#include <QFrame>
#include <functional>

namespace keyloft {

// The strip above the account list of a user whose file is not sealed: what
// that means in one line, with "Seal now" and "What does this mean?".
class SealNotice : public QFrame {
 public:
  SealNotice(QWidget* parent, std::function<void()> sealNow, std::function<void()> explain);
};

// What "What does this mean?" says.
inline constexpr char kSealExplanation[] =
    "Keyloft keeps your accounts in your user file, in the app folder. While it is not sealed, anyone who gets a copy "
    "of it (from this computer, a backup, a USB stick or an exported \".klf\" file) can read every account and your "
    "login password with nothing but the Keyloft programs.\r\n\r\n"
    "Sealing locks your accounts with a key that only your login password opens, so keep that password safe: nobody "
    "can open the accounts without it. Your user name and hint stay readable. You log in as before, and Login "
    "Information can write the file unsealed again for an older Keyloft.";

}  // namespace keyloft
