#include "platform/qt/QtBackgroundWork.h"

#include <QEventLoop>
#include <exception>
#include <thread>

namespace keyloft {

void QtBackgroundWork::Run(std::chrono::milliseconds pause, const std::function<void()>& work) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread helper([&] {
    std::this_thread::sleep_for(pause);
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued: the loop quits once it runs, however soon the work ends.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace keyloft
