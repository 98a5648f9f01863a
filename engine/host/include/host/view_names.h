// What the view types and the run states of the flat API are called where
// a user reads them, in the order of their numbers: the engine's bars, the
// headless host and every connector show these, and the connectors' Start,
// Pause and Stop commands follow the run state by one rule.
#pragma once

#include <array>

#include "host/view_types.h"

struct SViewTypeName {
  ActiveType type;
  const char* caption;  // in the lists of view types
  const char* slug;     // in file names
};

inline constexpr std::array<SViewTypeName, kActiveTypeCount> kViewTypeNames = {{
    {ACTIVE_FILE, "Active File", "active-file"},
    {MACRO_FILE, "Macro File", "macro-file"},
    {MACRO_PROJECT, "Macro Project", "macro-project"},
    {FUNCTION_FLOW, "Function Flow", "function-flow"},
    {FUNCTION_NSD, "Function NSD", "function-nsd"},
    {DODIR_IVAREZU, "Dodir Ivarezu", "dodir-ivarezu"},
    {MACRO_RELATION, "Macro Relation", "macro-relation"},
}};
static_assert([] {
  for (int type = 0; type < kActiveTypeCount; ++type)
    if (kViewTypeNames[static_cast<size_t>(type)].type != type) return false;
  return true;
}(), "the view types' names stand in the order of their numbers");

// The run states' labels, by RunState.
inline constexpr int kRunStateCount = RUN_RUNNING + 1;
inline constexpr std::array<const char*, kRunStateCount> kRunStateLabels = {"Stop", "Pause", "Active"};

// Which of Start, Pause and Stop a run state leaves enabled: Start unless
// running, Pause while running, Stop while running or paused.
struct SRunCommands {
  bool start;
  bool pause;
  bool stop;
};
constexpr SRunCommands runCommandsIn(int runState) {
  return {runState != RUN_RUNNING, runState == RUN_RUNNING, runState == RUN_RUNNING || runState == RUN_PAUSED};
}
