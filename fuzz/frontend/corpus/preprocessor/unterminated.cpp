/*
 * The last group has no endif, so skipping runs to the end of the file.
 */
#include "self.h"
#include <vector>
#pragma once
#if 0
never ends
