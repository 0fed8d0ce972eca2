exit 40 + 2
global NEVER yes
