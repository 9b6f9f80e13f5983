// Texts that more than one part of the pet page shows.
export const noHostText = '桌宠未连接 VREK';
export const noHostBubbleMs = 3000;

// What became of a message meant for every open host connection.
export function sentText(count) {
  return count > 0 ? `已发往 ${count} 条连接` : '无可用连接';
}
