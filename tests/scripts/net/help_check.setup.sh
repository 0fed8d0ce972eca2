# The same help files as the help_lookup case.
source "$(dirname "${BASH_SOURCE[0]}")/help_lookup.setup.sh"
