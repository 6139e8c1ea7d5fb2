// klf users: the users of the installation.
#include <iostream>

#include "cli/Command.h"
#include "cli/Installation.h"
#include "cli/Json.h"
#include "cli/Options.h"
#include "cli/TextTable.h"
#include "platform/OsFile.h"

namespace keyloft::cli {

Command UsersCommand() {
  return {
      "users",
      "",
      "List the users. Each line shows the number, the kind (sealed or classic) and the name.",
      0,
      0,
      {kJsonOption},
      [](const Invocation& run) {
        // Listing users needs no login, so no password is read and the installation stays const.
        const Installation installation(run.appFolder);
        const std::vector<ListedUser> users = installation.Users();
        if (run.args.Has("json")) {
          std::vector<JsonObject> objects;
          for (const ListedUser& user : users) {
            // The JSON number is the bare integer, while the table below writes it as "#3" for
            // user 3.
            objects.push_back(JsonObject().Add("number", user.number).Add("name", user.name).Add("kind", user.kind));
          }
          std::cout << JsonArray(objects) << '\n';
        } else if (!users.empty()) {
          std::vector<std::vector<std::string>> rows = {{"NUMBER", "KIND", "NAME"}};
          for (const ListedUser& user : users)
            rows.push_back({"#" + std::to_string(user.number), user.kind, user.name});
          PrintTable(std::cout, rows);
        }
        // With no users, the JSON path has already printed its empty array; the notice then goes
        // to standard error naming the database folder, and the status is kExitNothingFound.
        if (!users.empty()) return kExitDone;
        std::cerr << "klf: There are no users in " << os::PathText(installation.DbFolder()) << ".\n";
        return kExitNothingFound;
      }};
}

}  // namespace keyloft::cli
