// Writes the bridge's and the host link's types, as the type check reads
// them, from the contract both sides are held to: the records, every command
// with its arguments and result, the events with their payloads and the host
// messages with their fields. Run before the check, so they never go stale.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

const scalars = { string: 'string', boolean: 'boolean', null: 'null', any: 'any' };
for (const number of ['u32', 'i32', 'u64', 'f64', 'number']) scalars[number] = 'number';
// The contract's few results written as prose rather than a type name.
const shapes = {
  '{x, y}': '{ x: number; y: number }',
  '{width, height}': '{ width: number; height: number }',
  '{type, x, y}': "{ type: 'Physical' | 'Logical'; x: number; y: number }",
  '{type, width, height}': "{ type: 'Physical' | 'Logical'; width: number; height: number }",
  '[smallest scale, largest pet scale, largest bubble scale]': '[number, number, number]',
};

function typeOf(text, records) {
  if (Object.hasOwn(shapes, text)) return shapes[text];
  return text
    .split('|')
    .map((part) => {
      const name = part.trim();
      if (name.endsWith('[]')) return `${typeOf(name.slice(0, -2), records)}[]`;
      if (Object.hasOwn(scalars, name)) return scalars[name];
      if (Object.hasOwn(records, name) || name === 'Monitor') return name;
      throw new Error(`contract type the type check cannot read: ${text}`);
    })
    .join(' | ');
}

const quoted = (name) => JSON.stringify(name);

export function contractTypes(contract) {
  const { records } = contract;
  const out = [
    '// Written by web/types/contract-types.mjs from contracts/bridge.json; not edited by hand.',
    '',
  ];
  for (const [name, fields] of Object.entries(records)) {
    out.push(`interface ${name} {`);
    for (const [field, type] of Object.entries(fields)) out.push(`  ${field}: ${typeOf(type, records)};`);
    out.push('}', '');
  }
  out.push('interface BridgeCommands {');
  for (const [name, command] of [...Object.entries(contract.commands), ...Object.entries(contract.builtins)]) {
    const args = Object.entries(command.args).map(([arg, type]) => `${arg}: ${typeOf(type, records)}`);
    const argsType = args.length ? `{ ${args.join('; ')} }` : '{}';
    out.push(`  ${quoted(name)}: { args: ${argsType}; result: ${typeOf(command.result, records)} };`);
  }
  out.push('}', '');
  out.push('interface BridgeEvents {');
  for (const [name, event] of Object.entries(contract.events)) out.push(`  ${quoted(name)}: ${typeOf(event.payload, records)};`);
  out.push('}', '');
  out.push('interface HostMessages {');
  for (const [type, fields] of Object.entries(contract.host_messages.from_host)) {
    const members = [`type: ${quoted(type)}`, ...fields.map((field) => `${field}?: unknown`)];
    out.push(`  ${quoted(type)}: { ${members.join('; ')} };`);
  }
  out.push('}', '');
  return out.join('\n');
}

export const contractTypesPath = join(root, 'build/web-types/contract.d.ts');

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const contract = JSON.parse(readFileSync(join(root, 'contracts/bridge.json'), 'utf8'));
  mkdirSync(dirname(contractTypesPath), { recursive: true });
  writeFileSync(contractTypesPath, contractTypes(contract));
}
