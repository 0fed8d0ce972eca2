// Handlers of the SAS transport commands.
#pragma once

int sas_cmd_fdasave(int arg);
int sas_cmd_fdause(int arg);
int sas_cmd_fdadescribe(int arg);
