// The find box's filter: which accounts it shows for a text, how shown rows
// map to list rows, and how it follows the list's changes.
#include "accounts/AccountFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Error.h"

namespace keyloft::test {
namespace {

TEST(FoldCase, MakesEveryCapitalOfWindows1252SmallAndLeavesEverythingElse) {
  EXPECT_EQ(FoldCase("ABCXYZ ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŠŒŽŸ"), "abcxyz àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþšœžÿ");
  // × and ÷ stand where a capital and its small letter would; ß, µ and ƒ have
  // no capital in Windows-1252; € and ™ are no letters.
  EXPECT_EQ(FoldCase("×÷ßµƒ€™ 09@[`{~"), "×÷ßµƒ€™ 09@[`{~");
}

// The six columns: title, user name, password, e-mail address, website, notes.
const std::vector<AccountRow> kRows = {
    AccountRow{{"Bank", "alice.smith", "Secret9", "alice@example.org", "bank.example.com", "PIN in the drawer"}},
    AccountRow{{"Café Crème", "ÉLODIE", "mot", "elodie@exemple.fr", "www.cafe.fr", ""}},
    AccountRow{{"Œuvres", "Ÿves", "ŠKODA", "", "", "Žižkov"}},
    AccountRow{{"Room 2×3", "", "", "", "", ""}},
};

TEST(AccountFilter, ShowsTheRowsWhoseTitleUserNameEmailOrWebsiteHoldTheTextIgnoringCase) {
  const struct {
    const char* text;
    std::vector<int> shown;
  } cases[] = {
      {"", {1, 2, 3, 4}}, {"BANK", {1}},  // title and website
      {"smith", {1}},     {"ALICE@", {1}},   {"Example.COM", {1}},
      {"e", {1, 2, 3}},   {"café", {2}},     {"CAFÉ CRÈME", {2}},
      {"élodie", {2}},    {"cafe", {2}},  // the website, not the title: accents count
      {"ÿves", {3}},      {"œUVRES", {3}},   {"2×3", {4}},
      {"2÷3", {}},        {"secret9", {}},    // passwords are not searched
      {"škoda", {}},      {"drawer", {}},     // nor are notes
      {"žižkov", {}},     {"bankalice", {}},  // a match never runs from one column into the next
      {" ", {2, 4}},                          // a blank is a character like any other
  };
  AccountList list;
  list.Append(kRows);
  AccountFilter filter(list);
  for (const auto& c : cases) {
    filter.SetText(c.text);
    std::vector<int> shown;
    for (int v = 1; v <= filter.Count(); ++v) shown.push_back(filter.ListRow(v));
    EXPECT_EQ(shown, c.shown) << "'" << c.text << "'";
  }
}

// Keeps the texts of the rows the filter shows only from what it is told, as
// an item view does, and checks that each change is told at a moment when
// the filter's count agrees with it.
class MirrorView : public AccountFilter::Observer {
 public:
  MirrorView(const AccountList& list, AccountFilter& filter) : list_(list), filter_(filter) {
    filter_.AddObserver(*this);
    Refiltered();
  }
  ~MirrorView() override { filter_.RemoveObserver(*this); }

  std::vector<std::string> titles;
  int selectionChanges = 0;

 private:
  std::string Title(int v) const { return std::string(list_.Row(filter_.ListRow(v))[Column::Title]); }
  void RowsAboutToBeShown(int first, int last) override {
    EXPECT_EQ(filter_.Count(), static_cast<int>(titles.size()));
    first_ = first;
    last_ = last;
  }
  void RowsShown() override {
    for (int v = first_; v <= last_; ++v) titles.insert(titles.begin() + (v - 1), Title(v));
    EXPECT_EQ(filter_.Count(), static_cast<int>(titles.size()));
  }
  void RowAboutToBeHidden(int v) override {
    EXPECT_EQ(filter_.Count(), static_cast<int>(titles.size()));
    first_ = v;
  }
  void RowHidden() override {
    titles.erase(titles.begin() + (first_ - 1));
    EXPECT_EQ(filter_.Count(), static_cast<int>(titles.size()));
  }
  void RowReplaced(int v) override { titles[static_cast<std::size_t>(v - 1)] = Title(v); }
  void Refiltered() override {
    titles.clear();
    for (int v = 1; v <= filter_.Count(); ++v) titles.push_back(Title(v));
  }
  void SelectionChanged() override { ++selectionChanges; }

  const AccountList& list_;
  AccountFilter& filter_;
  int first_ = 0;
  int last_ = 0;
};

AccountRow Titled(const std::string& title) { return AccountRow{{title, "", "", "", "", ""}}; }

class AccountFilterChangesTest : public testing::Test {
 protected:
  AccountFilterChangesTest() {
    for (const char* title : {"mail 1", "bank 2", "mail 3", "shop 4", "mail 5"}) list_.Append(Titled(title));
    filter_.SetText("MAIL");
  }

  // The titles of the list's rows that hold the text, in list order.
  std::vector<std::string> Matching() const {
    std::vector<std::string> titles;
    for (int r = 1; r <= list_.Count(); ++r) {
      const std::string title(list_.Row(r)[Column::Title]);
      if (FoldCase(title).find("mail") != std::string::npos) titles.push_back(title);
    }
    return titles;
  }

  AccountList list_;
  AccountFilter filter_{list_};
  MirrorView view_{list_, filter_};
};

TEST_F(AccountFilterChangesTest, MapsShownRowsToListRowsBothWays) {
  EXPECT_EQ(view_.titles, (std::vector<std::string>{"mail 1", "mail 3", "mail 5"}));
  const struct {
    int shown;
    int list;
  } pairs[] = {{1, 1}, {2, 3}, {3, 5}};
  for (const auto& p : pairs) {
    EXPECT_EQ(filter_.ListRow(p.shown), p.list);
    EXPECT_EQ(filter_.ShownRow(p.list), p.shown);
  }
  for (int hidden : {2, 4, 0, 6}) EXPECT_EQ(filter_.ShownRow(hidden), 0) << hidden;
  for (int outside : {0, 4}) EXPECT_THROW(filter_.ListRow(outside), Error) << outside;
}

TEST_F(AccountFilterChangesTest, NewEditedAndDeletedRowsShowOrNotByTheText) {
  const struct {
    const char* step;
    void (*change)(AccountList&);
  } steps[] = {
      {"append a match", [](AccountList& l) { l.Append(Titled("mail 6")); }},
      {"append no match", [](AccountList& l) { l.Append(Titled("shop 7")); }},
      {"append several",
       [](AccountList& l) {
         l.Append({Titled("mail 8"), Titled("shop 9"), Titled("Mail 10")});
       }},
      {"edit a shown row to still match", [](AccountList& l) { l.Replace(3, Titled("e-mail 3")); }},
      {"edit a shown row to no match", [](AccountList& l) { l.Replace(1, Titled("bank 1")); }},
      {"edit a hidden row to match", [](AccountList& l) { l.Replace(4, Titled("mail 4")); }},
      {"edit a hidden row to still no match", [](AccountList& l) { l.Replace(2, Titled("bank 22")); }},
      {"remove a hidden row", [](AccountList& l) { l.Remove(1); }},
      {"remove a shown row", [](AccountList& l) { l.Remove(2); }},
      {"remove the last row", [](AccountList& l) { l.Remove(l.Count()); }},
  };
  for (const auto& s : steps) {
    s.change(list_);
    EXPECT_EQ(view_.titles, Matching()) << s.step;
    for (int v = 1; v <= filter_.Count(); ++v) EXPECT_EQ(filter_.ShownRow(filter_.ListRow(v)), v) << s.step;
  }

  filter_.SetText("");
  EXPECT_EQ(filter_.Count(), list_.Count());
  EXPECT_EQ(view_.titles.size(), static_cast<std::size_t>(list_.Count()));
}

TEST_F(AccountFilterChangesTest, TheRowCommandsActOnlyWhileSelectedRowIsShown) {
  list_.ItemClick(3);  // "mail 3", shown as row 2
  EXPECT_TRUE(filter_.RowCommandsEnabled());

  const int before = view_.selectionChanges;
  filter_.SetText("mail 5");
  EXPECT_GT(view_.selectionChanges, before);
  EXPECT_FALSE(filter_.RowCommandsEnabled());
  EXPECT_EQ(list_.SelectedRow(), 3) << "SelectedRow stays the list's row";
  EXPECT_TRUE(list_.RowCommandsEnabled());

  filter_.SetText("");
  EXPECT_TRUE(filter_.RowCommandsEnabled()) << "shown again, as it was picked";
  filter_.SetText("mail");

  list_.Replace(3, Titled("shop 3"));  // an edit hides the row the commands act on
  EXPECT_FALSE(filter_.RowCommandsEnabled());
  list_.ItemClick(5);
  EXPECT_TRUE(filter_.RowCommandsEnabled());
  list_.SetRowCommandsEnabled(false);  // as after a delete
  EXPECT_FALSE(filter_.RowCommandsEnabled());
}

}  // namespace
}  // namespace keyloft::test
