// The life of the engine library's one application object: made and
// started when the library loads, destroyed when it unloads. The shared
// library does both from its static objects; a program that links the
// engine statically (the tests) calls them itself, as often as it likes,
// after pointing the platform at its install folder and registry file.
#pragma once

class CPlotraApp;

// Static construction and start-up of the application object.
void loadEngineLibrary();
// Its destruction; nothing when none exists.
void unloadEngineLibrary();
// The application object; only between the two.
CPlotraApp& theApp();
