#pragma once

// The operator's switch: only the reply text depends on it, the listener keeps running.
enum class ServiceState { Started = 1, Paused = 2, Stopped = 3 };
