// Handlers of the statistical commands under stats/.
#pragma once

int stats_cmd_cox(int arg);  // cox
