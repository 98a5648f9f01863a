// Kinds B and C share bc() and fall through to d(); the break after a() leaves the switch, not the
// loop.
void switchInLoop() {
  while (next()) {
    switch (kind()) {
      case A:
        a();
        break;
      case B:
      case C:
        bc();
      default:
        d();
    }
  }
  tail();
}
