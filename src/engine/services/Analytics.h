// Analytics: our local analytics service. There is no analytics backend on these machines, so
// every event is kept where a developer can read it:
//   - appended, with its time, to the table `analytics` of the save database (save.db), which
//     `lanefall --analytics` prints as JSON lines (PrintStored);
//   - written to the log as one information line;
//   - listed for this run (Recorded), which the automation's `state.since.analytics` reads.
// While the save database is not open the events wait in memory and go into the table with the
// first event logged after it has opened. Names and values are stored exactly as given, through
// bound statement parameters, never spliced into the statement. Logging reports nothing back:
// an event that cannot be stored is noticed only by the error line.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

  // --- This run's events, oldest first
  const std::vector<AnalyticsEvent>& Recorded() const { return recorded_; }

  // --- Reading back
  // Prints every stored event as one JSON object a line, oldest first:
  //   {"id": 1, "time": "2024-05-01T12:00:00.123Z", "name": "level_start",
  //    "params": {"level": "1"}}
  // from the save database when it is open (with this run's unstored events after them), else
  // this run's events. Returns the number of lines printed.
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

  std::vector<AnalyticsEvent> recorded_;
  size_t stored_ = 0;  // recorded_[0, stored_) are in the table
  Clock clock_;
};

}  // namespace engine
