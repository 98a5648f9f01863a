// Returns early for 0 and for 100 to 999; the other branches, negative codes included, run on to
// "done".
const char* elseIfChain(int code) {
  if (code == 0) {
    return "zero";
  } else if (code < 10) {
    small();
  } else if (code < 100) {
    if (even(code)) medium();
  } else if (code < 1000) {
    large();
    return "large";
  } else {
    huge();
  }
  return "done";
}
