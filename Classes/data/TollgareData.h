// TollgareData: the shape of one level element of "xml/tollgate.xml" (velocity, maxScore,
// pillarRowSpace, pillarMoveRowD, intervalTime, maxOffset, actionType, moveTime, in the file's
// order). The reader passes over level elements, so nothing builds these records; the class
// keeps the shape for content tools. The constructor sets no values: set each before reading it.
#pragma once

#include <cstdint>

#include "engine/base/object.h"

class TollgareData : public stage::Object {
  public:
    TollgareData() {}
    ~TollgareData() override {}

    virtual float getVelocity() const { return m_velocity; }
    virtual void setVelocity(float value) { m_velocity = value; }
    virtual int32_t getMaxScore() const { return m_maxScore; }
    virtual void setMaxScore(int32_t value) { m_maxScore = value; }
    virtual float getPillarRowSpace() const { return m_pillarRowSpace; }
    virtual void setPillarRowSpace(float value) { m_pillarRowSpace = value; }
    virtual float getPillarMoveRowD() const { return m_pillarMoveRowD; }
    virtual void setPillarMoveRowD(float value) { m_pillarMoveRowD = value; }
    virtual float getIntervalTime() const { return m_intervalTime; }
    virtual void setIntervalTime(float value) { m_intervalTime = value; }
    virtual float getMaxOffset() const { return m_maxOffset; }
    virtual void setMaxOffset(float value) { m_maxOffset = value; }
    virtual int32_t getActionType() const { return m_actionType; }
    virtual void setActionType(int32_t value) { m_actionType = value; }
    virtual float getMoveTime() const { return m_moveTime; }
    virtual void setMoveTime(float value) { m_moveTime = value; }

  private:
    float m_velocity;
    int32_t m_maxScore;
    float m_pillarRowSpace;
    float m_pillarMoveRowD;
    float m_intervalTime;
    float m_maxOffset;
    int32_t m_actionType;
    float m_moveTime;
};
