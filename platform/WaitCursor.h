#pragma once

namespace keyloft {

// Shows the wait cursor while user files are read or written.
class WaitCursor {
 public:
  virtual ~WaitCursor() = default;
  virtual void Begin() = 0;
  virtual void End() = 0;
};

// Shows the wait cursor for the life of the object, however the scope ends.
class WaitCursorScope {
 public:
  explicit WaitCursorScope(WaitCursor& cursor) : cursor_(cursor) { cursor_.Begin(); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;
  ~WaitCursorScope() { cursor_.End(); }

 private:
  WaitCursor& cursor_;
};

}  // namespace keyloft
