# The FAQ pages' address; nothing is fetched from it, the links only name it.
mkdir -p home/.config/orvex
printf '[Sites]\nfaq=http://faq.invalid/pages\n' >home/.config/orvex/orvex12.prefs
