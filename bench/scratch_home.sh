# Sourced by every bench/*/run. Ferrowick keeps settings, history and caches under the home
# folder, and so do the tools it is compared with: a benchmark works in a home of its own and
# never adds to the real user's history.
#
#   use_scratch_home FOLDER   points HOME and the XDG folders into FOLDER/home
#
# Call it after scripts/build, which finds the shared compiler cache through the real home.
use_scratch_home() {
    local home=$1/home
    mkdir -p "$home"
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state
    unset APPDATA
}
