#include "updater/worker.hpp"

#include <gio/gio.h>

#include <memory>

#include "glib/callback.hpp"

namespace torvane::updater {

namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> then;
};

void on_worker(GTask* task, gpointer, gpointer job, GCancellable*) {
  static_cast<Job*>(job)->work();
  g_task_return_boolean(task, TRUE);
}

void on_done(GObject*, GAsyncResult*, gpointer data) {
  auto job = glib::take_from_callback<Job>(data);
  job->then();
}

}  // namespace

void run_on_worker(std::function<void()> work, std::function<void()> then) {
  auto job = std::make_unique<Job>(Job{std::move(work), std::move(then)});
  gpointer raw = glib::hand_to_callback(std::move(job));  // taken back in on_done
  GTask* task = g_task_new(nullptr, nullptr, on_done, raw);
  g_task_set_task_data(task, raw, nullptr);
  g_task_run_in_thread(task, on_worker);
  g_object_unref(task);
}

}  // namespace torvane::updater
