// How a routine of the loader that reports its own failures ended.
#pragma once

enum class Outcome {
  Done,
  Failed,  // the failure has been shown to the user
};
