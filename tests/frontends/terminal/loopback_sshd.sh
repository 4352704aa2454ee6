# Sourced by a real-terminal test that reaches the intro through ssh: an
# OpenSSH server of the test's own on the loopback, on a free port, with a
# host key and a user key made for the test in "$work/ssh", for the user
# running the test; nothing of the machine's or the user's ssh settings is
# read. start_sshd sets $sshd (its process), ssh_options and
# ssh_to_loopback, the command line that reaches it
# ("${ssh_to_loopback[@]}" COMMAND). Needs
# $work, fail and skip; the caller's clean-up kills $sshd.
sshd=
start_sshd() {
  local dir="$work/ssh" port attempt
  mkdir -p "$dir" && chmod 700 "$dir"
  ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key" || fail "ssh-keygen failed"
  ssh-keygen -q -t ed25519 -N '' -f "$dir/user_key" || fail "ssh-keygen failed"
  cp "$dir/user_key.pub" "$dir/authorized_keys"
  # Started as root, sshd needs its privilege separation folder, as the
  # package's service makes it.
  [ "$(id -u)" = 0 ] && mkdir -p -m 755 /run/sshd
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    cat >"$dir/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $dir/host_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
PermitUserEnvironment no
LogLevel ERROR
CONFIG
    echo "[127.0.0.1]:$port $(cat "$dir/host_key.pub")" >"$dir/known_hosts"
    ssh_options=(-F /dev/null -q -p "$port" -i "$dir/user_key" -o IdentitiesOnly=yes -o BatchMode=yes
      -o UserKnownHostsFile="$dir/known_hosts" -o StrictHostKeyChecking=yes)
    ssh_to_loopback=(ssh "${ssh_options[@]}" 127.0.0.1)
    /usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" &
    sshd=$!
    local i
    for ((i = 0; i < 50; i++)); do
      kill -0 "$sshd" 2>/dev/null || break
      "${ssh_to_loopback[@]}" true 2>/dev/null && return 0
      sleep 0.1
    done
    kill "$sshd" 2>/dev/null
    wait "$sshd" 2>/dev/null
    sshd=
    # Another program on that port: another port.
    grep -q "in use" "$dir/sshd.log" || break
  done
  fail "sshd did not start: $(tail -n 3 "$dir/sshd.log")"
}
