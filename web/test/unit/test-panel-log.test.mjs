import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  MAX_LOG_LINES,
  appendLogLine,
  clockText,
  isAtEnd,
  logLineCells,
} from '../../src/test-panel/trace-log.js';

test('result texts colour a line by their exact text only', () => {
  const cases = [
    ['已显示', 'ok'],
    ['被 todo 遮蔽', 'drop'],
    ['被新事件覆盖', 'drop'],
    ['被播报占用', 'drop'],
    ['任务已结束', 'drop'],
    ['已显示 ', null],
    ['被todo遮蔽', null],
    ['已发往 2 条连接', null],
    ['无可用连接', null],
    ['toString', null],
    [undefined, null],
  ];
  for (const [result, cls] of cases) {
    assert.equal(logLineCells({ t: 0, tool: 'x', text: 'y', result }).className, cls, String(result));
  }
});

test('cells of a line: local clock, tool or a dash, plain text', () => {
  const t = new Date(2024, 0, 2, 3, 4, 5, 678).getTime();
  assert.deepEqual(logLineCells({ t, type: 'progress', tool: 'Edit', text: '改 a.js', result: '已显示' }), {
    className: 'ok',
    t: '03:04:05',
    tool: 'Edit',
    text: '改 a.js',
    r: '已显示',
  });
  assert.equal(clockText(new Date(2024, 0, 2, 23, 59, 9).getTime()), '23:59:09');
  const shutdown = logLineCells({ t, type: 'shutdown', tool: '', text: '', result: '无可用连接' });
  assert.equal(shutdown.tool, '—');
  const bare = logLineCells({ t });
  assert.deepEqual([bare.tool, bare.text, bare.r, bare.className], ['—', '', '', null]);
  assert.equal(logLineCells({ t, tool: 7, text: 12.5 }).text, '12.5');
  assert.equal(logLineCells(null).t, '');
});

test('the log follows new lines only within 8 px of its end', () => {
  assert.equal(isAtEnd({ scrollTop: 492, clientHeight: 100, scrollHeight: 600 }), true);
  assert.equal(isAtEnd({ scrollTop: 491, clientHeight: 100, scrollHeight: 600 }), false);
  assert.equal(isAtEnd({ scrollTop: 0, clientHeight: 100, scrollHeight: 50 }), true);
});

// A log element that grows 20 px per line and shows 100 px.
function fakeLog() {
  const log = {
    children: [],
    scrollTop: 0,
    clientHeight: 100,
    get scrollHeight() {
      return this.children.length * 20;
    },
    get firstElementChild() {
      return this.children[0];
    },
    append(line) {
      line.remove = () => this.children.splice(this.children.indexOf(line), 1);
      this.children.push(line);
    },
  };
  return log;
}

// Elements whose text, as in the page, is their own or that of what they hold.
const doc = {
  createElement: (tag) => ({
    tag,
    className: '',
    text: '',
    children: [],
    get textContent() {
      return this.text + this.children.map((child) => child.textContent).join('');
    },
    set textContent(text) {
      this.text = text;
      this.children = [];
    },
    append(...c) {
      this.children.push(...c);
    },
  }),
};

test('the log keeps the newest 500 lines and markup stays plain text', () => {
  const log = fakeLog();
  for (let i = 0; i < MAX_LOG_LINES + 1; i += 1) appendLogLine(doc, log, { t: 0, tool: 't', text: `n${i}`, result: '' });
  assert.equal(log.children.length, 500);
  assert.equal(log.children[0].children[2].textContent, 'n1');
  assert.equal(log.children.at(-1).children[2].textContent, 'n500');

  appendLogLine(doc, log, { t: 0, tool: '<b>x</b>', text: '<img src=x>', result: '被播报占用' });
  const line = log.children.at(-1);
  assert.equal(line.className, 'line drop');
  assert.deepEqual(line.children.map((s) => s.className), ['t', 'tool', 'text', 'r']);
  assert.equal(line.children[1].textContent, '<b>x</b>');
});

test('scrolled up, new lines do not move the view; at the end, it follows', () => {
  const log = fakeLog();
  for (let i = 0; i < 20; i += 1) appendLogLine(doc, log, { t: 0 });
  assert.equal(log.scrollTop, 400);
  log.scrollTop = 250;
  appendLogLine(doc, log, { t: 0 });
  assert.equal(log.scrollTop, 250);
  log.scrollTop = 312; // 312 + 100 >= 420 - 8
  appendLogLine(doc, log, { t: 0 });
  assert.equal(log.scrollTop, 440);
});
