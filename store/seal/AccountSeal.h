#pragma once

#include <cstdint>
#include <optional>

#include "store/RecordTexts.h"
#include "store/seal/UserSeal.h"

namespace keyloft::seal {

// How the account records of one user file are kept: a classic file's as
// they stand, a sealed file's sealed under the user's data key and bound to
// the file's identity. A sealed one holds the data key in secure memory until
// it is forgotten or goes.
class AccountSeal {
 public:
  AccountSeal() = default;  // classic
  explicit AccountSeal(OpenSeal open) : open_(std::move(open)), key_(AeadKey(open_->dataKey)) {}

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

  // Wipes the data key: the seal is classic from then on.
  void Forget() {
    key_.reset();
    open_.reset();
  }

 private:
  std::optional<OpenSeal> open_;
  std::optional<AeadKey> key_;  // the data key, set up for the records
};

// The message of an account record that a seal cannot open.
std::string UnopenedRecordMessage(std::int32_t r);

}  // namespace keyloft::seal
