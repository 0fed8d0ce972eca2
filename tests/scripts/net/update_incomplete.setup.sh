# The site last offered documentation of 19 Dec 2012, which is not installed.
mkdir -p home/.config/orvex
printf '[set_w]\ndocsourcedate=19 Dec 2012\n' >home/.config/orvex/orvex12.prefs
