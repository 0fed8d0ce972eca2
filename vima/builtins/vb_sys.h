// The interpreter's profiling timers as the Vima timer built-ins reach them.
#pragma once

