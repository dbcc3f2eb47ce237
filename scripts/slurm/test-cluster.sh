#!/usr/bin/env bash
# A one-node Slurm in a folder of its own: munged, slurmctld and slurmd with a
# generated slurm.conf, on this machine only. Runs a table as an array job
# through table.sbatch, merges the parts with merge.sh and compares them with
# the whole run. Stops what it started, by pid, and removes the folder.
#
#   scripts/slurm/test-cluster.sh QUILLMORE_CLI PATTERNS TARGETS [TASKS]
#
# Needs root (the daemons run as root) and the Debian packages slurm-wlm and
# munge; touches no system configuration.
set -euo pipefail

cli=$(realpath "$1")
patterns=$(realpath "$2")
targets=$(realpath "$3")
tasks=${4:-4}
here=$(cd "$(dirname "$0")" && pwd)

for program in munged mungekey slurmctld slurmd sbatch sinfo scontrol; do
    command -v "$program" >/dev/null || { echo "test-cluster: $program is missing (Debian packages slurm-wlm, munge)" >&2; exit 1; }
done
[ "$(id -u)" = 0 ] || { echo "test-cluster: the daemons need root" >&2; exit 1; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/quillmore-slurm.XXXXXX")
chmod 755 "$dir"
pids=()
stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$dir"
}
trap stop EXIT

# Two ports of the loopback interface that nothing listens on.
freePort() {
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    done
    echo "$port"
}
controllerPort=$(freePort)
nodePort=$(freePort)
while [ "$nodePort" = "$controllerPort" ]; do nodePort=$(freePort); done

mkdir -p "$dir/munge" "$dir/state" "$dir/spool" "$dir/out"
mungekey --create --keyfile="$dir/munge/munge.key"
munged --force --key-file="$dir/munge/munge.key" --socket="$dir/munge/socket" \
    --pid-file="$dir/munge/munged.pid" --log-file="$dir/munge/munged.log" \
    --seed-file="$dir/munge/seed" --foreground >"$dir/munged.out" 2>&1 &
pids+=($!)

node=$(hostname -s)
cpus=$(nproc)
cat >"$dir/slurm.conf" <<CONF
ClusterName=quillmore-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$controllerPort
SlurmdPort=$nodePort
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$dir/munge/socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
MailProg=/bin/true
MaxArraySize=1001
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=quillmore Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$dir/slurm.conf

for _ in $(seq 50); do [ -S "$dir/munge/socket" ] && break; sleep 0.1; done
slurmctld -D -i -f "$SLURM_CONF" >"$dir/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >"$dir/slurmd.out" 2>&1 &
pids+=($!)

for _ in $(seq 100); do
    state=$(sinfo -h -n "$node" -o %t 2>/dev/null || true)
    [ "$state" = idle ] && break
    sleep 0.2
done
if [ "$state" != idle ]; then
    echo "test-cluster: the node did not come up (${state:-no answer})" >&2
    tail -n 20 "$dir"/*.out >&2
    exit 1
fi

QUILLMORE_CLI=$cli sbatch --wait --quiet --array=0-$((tasks - 1)) --cpus-per-task=2 \
    --chdir="$dir/out" --output="$dir/out/slurm-%A_%a.log" \
    "$here/table.sbatch" "$patterns" "$targets" "$dir/out"

QUILLMORE_CLI=$cli "$here/merge.sh" "$dir/out" "$patterns" "$targets" >"$dir/merged.tsv"
"$cli" table "$patterns" "$targets" --output "$dir/whole.tsv"
if cmp -s "$dir/merged.tsv" "$dir/whole.tsv"; then
    echo "test-cluster: $tasks array tasks merged give the whole table ($(($(wc -l <"$dir/whole.tsv") - 1)) rows)"
else
    echo "test-cluster: the merged parts differ from the whole run" >&2
    diff "$dir/merged.tsv" "$dir/whole.tsv" | head -n 20 >&2
    exit 1
fi
