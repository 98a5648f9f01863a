// A negative value throws a standard exception, which becomes -1; zero throws an int, which the
// catch-all passes on to the caller.
int tryAndCatch(int value) {
  try {
    if (value < 0) throw std::invalid_argument("negative");
    if (value == 0) throw(value);
    use(value);
  } catch (const std::exception& error) {
    return -1;
  } catch (...) {
    throw;
  }
  return value;
}
