#pragma once

#include <functional>
#include <string>

#include "login/LoginContext.h"

namespace keyloft {

enum class DeleteOutcome {
  WrongPassword,     // told so; the password box keeps its text and gets the focus
  Kept,              // a confirmation was not answered Yes; nothing changed
  ChangedElsewhere,  // the list was out of date: nothing was deleted, and the list has been loaded anew
  Deleted,           // the user is gone and the list is loaded anew; the password box is emptied
};

// Deletes the selected user after a password check and two confirmations;
// the later users move down by one number. A user whose file cannot be read
// at all is deleted after the two confirmations alone, which say that its
// password cannot be checked. Nothing is deleted when the file is no longer
// the one the list shows.
DeleteOutcome DeleteUser(LoginContext& context, const std::string& password);

// Copies the selected user's file to a file chosen in a save dialog, when
// the file is still the one the list shows; otherwise the list is loaded
// anew, and the window shows it again.
void ExportUser(LoginContext& context);

// Installs a file chosen in an open dialog as the next user, after checking
// that it is an exported user file. `showList` runs once the new user stands
// selected in the list, before "Import Successful!", so that the window shows
// the list the message speaks of.
void ImportUser(LoginContext& context, const std::function<void()>& showList);

// The file dialogs' filter.
inline constexpr char kExportedUserFilter[] = "Exported User Files (*.klf)|*.klf";

}  // namespace keyloft
