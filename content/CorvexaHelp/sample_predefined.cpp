// With _DEBUG among the predefined words, only the first branch is analysed.
#ifdef _DEBUG
static const __int64 kLimit = 100;
#else
static const __int64 kLimit = 100000;
#endif
