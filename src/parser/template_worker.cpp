#include "parser/template_worker.hpp"

#include <pthread.h>

#include <cstring>
#include <optional>

#include <fmt/format.h>

namespace zsql {

Result<Expression> template_parse_body(std::string_view text, StatementParser parse) {
  TRY_ASSIGN(std::vector<Expression> statements, parse(text));
  if (statements.empty()) return CoreError::generate("Failed to parse template SQL");
  Subquery subquery;
  subquery.this_ = std::move(statements.front());
  return Expression::make<NodeKind::Subquery>(std::move(subquery));
}

namespace {

struct WorkerJob {
  std::string text;
  StatementParser parse;
  std::optional<Result<Expression>> result;
};

void* worker_main(void* arg) {
  auto* job = static_cast<WorkerJob*>(arg);
  try {
    job->result.emplace(template_parse_body(job->text, job->parse));
  } catch (...) {
    job->result.reset();
  }
  return nullptr;
}

}  // namespace

Result<Expression> parse_template_on_worker(std::string text, StatementParser parse) {
  WorkerJob job{std::move(text), parse, std::nullopt};
  pthread_attr_t attr;
  int rc = pthread_attr_init(&attr);
  if (rc == 0) rc = pthread_attr_setstacksize(&attr, kTemplateWorkerStackSize);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, worker_main, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return CoreError::internal(fmt::format("Failed to spawn parser thread: {}", std::strerror(rc)));
  pthread_join(thread, nullptr);
  if (!job.result) return CoreError::internal("Parser thread panicked");
  return std::move(*job.result);
}

}  // namespace zsql
