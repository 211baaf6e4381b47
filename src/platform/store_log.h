// Where a store's log lines go. A store reports while it loads, before the
// application exists, and later (a failed save) for as long as it lives,
// which can be longer than one application: the lines wait here until an
// application is attached, then go to its diagnostic log. The store's log
// function shares ownership of this object, so a late line never reaches
// anything already gone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"

namespace pf {

class StoreLog : public std::enable_shared_from_this<StoreLog> {
 public:
  static std::shared_ptr<StoreLog> make() { return std::shared_ptr<StoreLog>(new StoreLog()); }

  // The function to give the store.
  std::function<void(const std::string&)> sink() {
    return [self = shared_from_this()](const std::string& line) { self->write(line); };
  }
  // Lines from now on go to `app`, the waiting ones first. Detach before the
  // application ends.
  void attach(App* app) {
    app_ = app;
    if (!app_) return;
    for (const std::string& line : pending_) app_->log(line);
    pending_.clear();
  }
  void detach() { app_ = nullptr; }

  void write(const std::string& line) {
    if (app_)
      app_->log(line);
    else
      pending_.push_back(line);
  }

 private:
  StoreLog() = default;
  App* app_ = nullptr;
  std::vector<std::string> pending_;
};

}  // namespace pf
