#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/RecordTexts.h"
#include "store/seal/LoginPasswordDigest.h"
#include "store/seal/UserSeal.h"

namespace keyloft::seal {

// How the account records of one user file are kept: a classic file's as
// they stand, a sealed file's sealed under the user's data key and bound to
// the file's identity. A sealed one holds the data key in secure memory until
// it is forgotten or goes, and with it a keyed digest of the login password
// that opened it: the password check finds accounts whose password is the
// login password by that digest, since a sealed file stores no password and
// the typed one is not kept.
class AccountSeal {
 public:
  AccountSeal() = default;  // classic
  // `loginPassword` is the password `open` is wrapped under.
  AccountSeal(OpenSeal open, std::string_view loginPassword)
      : open_(std::move(open)),
        key_(AeadKey(open_->dataKey)),
        login_(LoginPasswordDigest(open_->dataKey, loginPassword)) {}

  bool Sealed() const { return open_.has_value(); }
  // The open seal of a sealed file.
  const OpenSeal& Open() const { return *open_; }

  // The fields to store for an account typed as `plain`. A sealed account
  // whose texts together exceed what a sealed record holds is a
  // kErrInvalidArgument Error that says so.
  Fields Stored(const Fields& plain) const;
  // The account that record `r` holds, from its stored fields. A sealed
  // record that does not open under this key and file identity (changed,
  // damaged, or taken from another file) is a kErrInvalidFileFormat Error
  // that names the record.
  Fields Opened(const Fields& stored, std::int32_t r) const;
  RecordTexts Opened(RecordTexts&& stored, std::int32_t r) const;

  // Whether `password` (trimmed) is the login password of a sealed file.
  // Always false for a classic one, whose user record holds the password.
  bool IsLoginPassword(std::string_view password) const { return login_ && login_->Matches(password); }

  // Wipes the data key and the login password's digest: the seal is classic
  // from then on.
  void Forget() {
    login_.reset();
    key_.reset();
    open_.reset();
  }

 private:
  std::optional<OpenSeal> open_;
  std::optional<AeadKey> key_;  // the data key, set up for the records
  std::optional<LoginPasswordDigest> login_;
};

// The message of an account record that a seal cannot open.
std::string UnopenedRecordMessage(std::int32_t r);

}  // namespace keyloft::seal
