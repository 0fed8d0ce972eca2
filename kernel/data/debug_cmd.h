// The `debug` command: diagnostic sections about the kernel for developers.
//
//   debug [section | all | class [, top summary type(#)]]
#pragma once

