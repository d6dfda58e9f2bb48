// Analytics: our local analytics service. There is no analytics backend on these machines, so
// every event is kept where a developer can read it:
//   - appended, with its time, to the table `analytics` of the save database (save.db), which
//     `lanefall --analytics` prints as JSON lines (PrintStored); the table keeps the newest
//     kStoredEvents and drops the oldest, so a save played for years stays small;
//   - written to the log as one information line;
//   - recorded for a reader (TakeRecorded, which the automation's `state.since.analytics`
//     reads); with no reader nothing is kept (SinceRecord).
// While the save database is not open the events wait in memory (the newest kStoredEvents)
// and go into the table with the first event logged after it has opened. Names and values are
// stored exactly as given, through bound statement parameters, never spliced into the
// statement. Logging reports nothing back: an event that cannot be stored is noticed only by
// the error line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/automation/SinceRecord.h"

namespace engine {

struct AnalyticsParameter {
  std::string name;
  std::string value;
  bool operator==(const AnalyticsParameter&) const = default;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;  // in the order given

struct AnalyticsEvent {
  std::string name;
  AnalyticsParameters params;
  std::string time;  // UTC, "2024-05-01T12:00:00.123Z"
};

class Analytics {
 public:
  static Analytics& Get();

  // --- Logging an event
  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::string& parameterName,
                const std::string& parameterValue);
  void LogEvent(const std::string& name, const AnalyticsParameters& params);

  static constexpr size_t kStoredEvents = 5000;  // rows the table keeps, the newest

  // --- Events logged since the last call, oldest first; recorded from the first call on (or
  // while a script runs), the newest SinceRecord::kCapacity at most.
  std::vector<AnalyticsEvent> TakeRecorded() { return recorded_.Take(); }

  // --- Reading back
  // Prints every stored event as one JSON object a line, oldest first:
  //   {"id": 1, "time": "2024-05-01T12:00:00.123Z", "name": "level_start",
  //    "params": {"level": "1"}}
  // from the save database when it is open (with this run's unstored events after them), else
  // this run's events (the newest kStoredEvents). Returns the number of lines printed.
  static int PrintStored(std::ostream& out);

  // The clock that stamps events: the wall clock, replaced by tests. Returns UTC milliseconds
  // since 1970.
  using Clock = std::function<int64_t()>;
  void SetClock(Clock clock);
  static std::string FormatTime(int64_t utcMilliseconds);

 private:
  Analytics();
  void Reset();
  void StoreUnsaved();
  static std::string ParamsJson(const AnalyticsParameters& params);

  SinceRecord<AnalyticsEvent> recorded_;
  std::deque<AnalyticsEvent> unstored_;  // waiting for the table, oldest first
  Clock clock_;
};

}  // namespace engine
