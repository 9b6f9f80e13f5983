// Reading processes from /proc, shared by the benchmarks.
import { readFileSync, readdirSync } from 'node:fs';

export function readStat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const close = text.lastIndexOf(')');
    const f = text.slice(close + 2).split(' ');
    // Fields from the state on: ppid 1, pgrp 2, utime 11, stime 12, cutime 13, cstime 14.
    return {
      pid,
      comm: text.slice(text.indexOf('(') + 1, close),
      ppid: Number(f[1]),
      pgrp: Number(f[2]),
      own: Number(f[11]) + Number(f[12]),
      // Children reaped during the window carry their time into cutime/cstime.
      ticks: Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14]),
    };
  } catch {
    return null;
  }
}

export function allProcesses() {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .map((name) => readStat(Number(name)))
    .filter(Boolean);
}

// The root and every descendant, and whatever stayed in its process group
// after its parent left.
export function processTree(root) {
  const all = allProcesses();
  const byParent = new Map();
  for (const p of all) {
    if (!byParent.has(p.ppid)) byParent.set(p.ppid, []);
    byParent.get(p.ppid).push(p);
  }
  const tree = new Map();
  const stack = all.filter((p) => p.pid === root || p.pgrp === root);
  while (stack.length) {
    const p = stack.pop();
    if (tree.has(p.pid)) continue;
    tree.set(p.pid, p);
    stack.push(...(byParent.get(p.pid) ?? []));
  }
  return tree;
}

export function memoryOf(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const kb = (field) => Number(text.match(new RegExp(`^${field}:\\s+(\\d+)`, 'm'))?.[1] ?? 0);
    // Private dirty memory is what no sharing with other processes can move.
    return { pss: kb('Pss'), private: kb('Private_Clean') + kb('Private_Dirty'), dirty: kb('Private_Dirty') };
  } catch {
    return { pss: 0, private: 0, dirty: 0 };
  }
}

// The command name, whole where the kernel cut it to 15 characters, with
// the role of a helper that names it (Chromium's processes all have the
// same name).
export function processName(p) {
  try {
    // Chromium rewrites its command line into one space-separated text.
    const cmdline = readFileSync(`/proc/${p.pid}/cmdline`, 'utf8');
    const program = cmdline.split(/[\0 ]/)[0].split('/').pop();
    const name = p.comm.length === 15 && program.startsWith(p.comm) ? program : p.comm;
    const type = cmdline.match(/[\0 ]--type=([^\0 ]+)/);
    return type ? `${name}(${type[1]})` : name;
  } catch {
    return p.comm;
  }
}

// Every thread of a process: its name, its context switches, voluntary and
// involuntary (each one a wake-up or a preemption), and its CPU time in ns.
export function threadsOf(pid) {
  let tids;
  try {
    tids = readdirSync(`/proc/${pid}/task`);
  } catch {
    return [];
  }
  const threads = [];
  for (const tid of tids) {
    try {
      const status = readFileSync(`/proc/${pid}/task/${tid}/status`, 'utf8');
      const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))?.[1] ?? 0);
      let ns = 0;
      try {
        ns = Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
      } catch {
        // A kernel without scheduler statistics: no per-thread CPU.
      }
      threads.push({
        tid: Number(tid),
        comm: status.match(/^Name:\s*(.*)$/m)?.[1] ?? '?',
        switches: field('voluntary_ctxt_switches') + field('nonvoluntary_ctxt_switches'),
        ns,
      });
    } catch {
      // The thread ended.
    }
  }
  return threads;
}
