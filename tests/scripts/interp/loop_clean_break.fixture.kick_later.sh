# Sends Break, a second from now, to the program running this script
# (however many shells the user's shell puts between the two), and returns
# at once.
p=$PPID
while [ "$p" -gt 1 ]; do
    case $(readlink "/proc/$p/exe") in
        */orvex) (sleep 1; kill -INT "$p") > /dev/null 2>&1 & exit 0 ;;
    esac
    p=$(sed 's/.*) //' "/proc/$p/stat" | cut -d' ' -f2)
done
echo "kick_later.sh: no orvex among this script's parents" >&2
exit 1
