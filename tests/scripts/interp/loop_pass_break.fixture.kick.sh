# Sends Break to the program running this script, however many shells the
# user's shell puts between the two (dash keeps one, bash none).
p=$PPID
while [ "$p" -gt 1 ]; do
    case $(readlink "/proc/$p/exe") in
        */orvex) kill -INT "$p"; exit 0 ;;
    esac
    p=$(sed 's/.*) //' "/proc/$p/stat" | cut -d' ' -f2)
done
echo "kick.sh: no orvex among this script's parents" >&2
exit 1
