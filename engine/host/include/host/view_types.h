// The view types (getActiveType, setActiveType) and the run states
// (getCorvexaState) of the flat API. The numbers are part of the API:
// connectors of every IDE and the stored options rely on them. The options
// store and the view engines take them from here, below the flat API.
#pragma once

enum ActiveType {
  ACTIVE_FILE = 0,
  MACRO_FILE = 1,
  MACRO_PROJECT = 2,
  FUNCTION_FLOW = 3,
  FUNCTION_NSD = 4,
  DODIR_IVAREZU = 5,
  MACRO_RELATION = 6
};
constexpr int kActiveTypeCount = MACRO_RELATION + 1;
enum RunState { RUN_STOPPED = 0, RUN_PAUSED = 1, RUN_RUNNING = 2 };
