// The life of the engine library's one application object: made and
// started by the first call of the flat API, after every other static object
// of the library, and destroyed, its workers first, before any of them:
// when the host unloads it, or when the process ends. While it lives the
// library holds itself loaded, so that a host that closes the library with
// the workers running leaves the application to the process's end. A program that links the engine statically (the tests)
// may call both itself, as often as it likes, after pointing the platform at
// its install folder and registry file.
#pragma once

class CPlotraApp;

// Construction and start-up of the application object; nothing when one
// exists. Its end is registered to run at exit, before the static objects
// made until then.
void loadEngineLibrary();
// Its destruction, and the library's hold on itself given back; nothing
// when none exists.
void unloadEngineLibrary();
// The application object: the first call makes it; after unloading, null
// until loadEngineLibrary makes another. The flat API does nothing then.
CPlotraApp* liveApp();
// The application object for a caller that knows it lives (made on the
// first call); after unloading the process ends here.
CPlotraApp& theApp();
