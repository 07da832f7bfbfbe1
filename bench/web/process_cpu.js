// Seconds of CPU of every Chromium process, by the process's type, for the page's figures.
'use strict';

async function processCpu(browserSession) {
  const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

module.exports = {processCpu};
